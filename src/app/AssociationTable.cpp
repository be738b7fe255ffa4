/*
 * Holds the eight associated extensions with their check-box labels and MIME types, the order in
 * which the Preferences dialog shows their boxes, and the settings key that belongs to each table
 * index.
 */
#include "app/AssociationTable.h"

const std::array<CAssociatedExtension, kAssociationCount> kAssociatedExtensions = {{
    {".UUE", ".UU&E", "application/x-qdxwin-uue"},
    {".UU", ".&UU", "application/x-qdxwin-uu"},
    {".XXE", ".&XXE", "application/x-qdxwin-xxe"},
    {".MM", ".&MM", "application/x-qdxwin-mm"},
    {".B64", ".&B64", "application/x-qdxwin-b64"},
    {".HQX", ".&HQX", "application/x-qdxwin-hqx"},
    {".NTX", ".&NTX", "application/x-qdxwin-ntx"},
    {".MIM", ".MIM", "application/x-qdxwin-mim"},
}};

// The dialog lists .B64 before .MM, the keys the other way round.
const std::array<std::size_t, kAssociationCount> kAssociationBoxOrder = {0, 1, 2, 4, 3, 5, 6, 7};

const char* AssociationPrefKey(std::size_t index) {
    static const char* const kKeys[kAssociationCount] = {"Pref1", "Pref2", "Pref3", "Pref4",
                                                         "Pref5", "Pref6", "Pref7", "Pref8"};
    // An index past the table gets an empty key rather than a read beyond kKeys; index 0 gives
    // "Pref1" and index 7 gives "Pref8".
    return index < kAssociationCount ? kKeys[index] : "";
}
