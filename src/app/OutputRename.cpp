/*
 * Renames outputs behind the output list rows. RenameOutputRow renames through the node and then
 * rewrites the row's text. WildcardRenames only computes new names for the selected rows and
 * changes nothing. SubjectPartOfRow picks the part whose subject a row is renamed from.
 */
#include "app/OutputRename.h"

#include "core/catalogue/FInfo.h"
#include "core/catalogue/Naming.h"
#include "core/catalogue/SortInfo.h"
#include "core/catalogue/WildcardRename.h"

bool RenameOutputRow(COutputRows& rows, int row, const std::string& newName) {
    if (row < 0 || row >= rows.GetSize()) return false;
    COutputRow& output = rows.GetAt(row);
    CSortInfo* node = output.m_pNode;
    if (newName.empty() || newName == output.Name() || !node || !output.m_pPart) return false;
    // The node renames first; if it refuses, the row is left untouched, and the names are rebuilt
    // only after a rename succeeds.
    if (!node->RenameOutput(output.m_pPart, newName)) return false;
    node->RebuildNames();
    // Keeps the text after the name: "a.bin ~ 5K" renamed to "b.bin" becomes "b.bin ~ 5K".
    const std::string size = output.m_strText.substr(output.Name().size());
    output.m_strText = newName + size;
    return true;
}

std::vector<CRowRename> WildcardRenames(const COutputRows& rows, const std::vector<int>& selected,
                                        std::string_view from, std::string_view to,
                                        const CCatalogueSettings& settings) {
    std::vector<CRowRename> renames;
    for (int row : selected) {
        // Out-of-range indices in the selection are skipped silently.
        if (row < 0 || row >= rows.GetSize()) continue;
        const std::string_view name = rows.GetAt(row).Name();
        const auto renamed = WildcardRename(name, from, to);
        if (!renamed) continue;
        // Cleaning may change the pattern's result, so the empty-name and same-name checks use the
        // cleaned name.
        std::string cleaned = CleanName(*renamed, false, false, settings);
        if (cleaned.empty() || cleaned == name) continue;
        renames.push_back({row, std::move(cleaned)});
    }
    return renames;
}

const CFInfo* SubjectPartOfRow(const COutputRow& row) {
    const CSortInfo* node = row.m_pNode;
    if (!node || node->IsEmpty()) return nullptr;
    if (const CFInfo* named = node->PartForName(row.Name())) return named;
    const CFInfo* first = node->GetAt(0);
    // A first part numbered 0 gives way to the second when the node has more than one part.
    if (first->m_nPart == 0 && node->GetSize() > 1) return node->GetAt(1);
    return first;
}
