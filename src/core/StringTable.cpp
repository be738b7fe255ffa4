/*
 * Holds the program's texts in one constant table keyed by number, and gives them out by lookup or
 * with %1 and %2 replaced. A compile-time check keeps the table sorted and free of repeated
 * numbers, which the binary search in LoadString depends on. An unknown number yields an empty
 * view, so formatting it appends nothing. AppendFormatted is where substitution happens;
 * FormatString wraps it in a new string, and StringTableEntries exposes the whole table as a span.
 */
#include "core/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// Sorted by number, each number once: LoadString searches it by halving.
// A marker byte is written "\xFD" "...": the digits after it would
// otherwise be read as part of the escape.
// clang-format off
constexpr CStringEntry kStrings[] = {
    {100, "Duplicate file!\r\nThis file has already been processed."},
    {101, "No recognized encoded data or messages found in %1"},
    {102, "Processing file %1..."},
    {103, "Verify creation of the new directory:\r\n %1"},
    {104, "Could not create directory:\r\n %1"},
    {105, "No files match the specified filename."},
    {106, "Invalid filename entered."},
    {108, "Unknown data type"},
    {109, "UUencoded data"},
    {110, "Base64 encoded data"},
    {111, "XXencoded data"},
    {112, "Quoted-Printable data"},
    {113, "BinHex4 encoded data"},
    {114, "Text data"},
    {115, "QDX32 for Windows V"},
    {116, "Insufficient memory to complete operation!"},
    {117, "yEncoded data"},
    {118, "X-Face data"},
    {119, "BNews encoded data"},
    {120, "Extracting file %1..."},
    {121, "Can not extract file.\r\nMissing start of file information. Perhaps all pieces have not been input?"},
    {122, "Sync folder to path"},
    {123, "Error extracting file!"},
    {124, "About to execute an unknown application. This is a good way to catch a virus!\r\nAre you sure you want to do this?"},
    {125, "Failed to launch application."},
    {126, "Invalid directory!"},
    {127, "The selected directory is Read-Only. Choose a directory with  Read/Write access!"},
    {128, "(None)"},
    {134, "Missing Parts: "},
    {137, "Continue waiting for launched application: %1 ?"},
    {139, "Operation Aborted!"},
    {140, "Recursively scanning file..."},
    {141, "Possible recursively encoded file detected. Decode it?"},
    {142, "Output filenames differ, file %1 added to Clipboard file."},
    {143, "Multiple recursive files detected, data added to Clipboard file."},
    {144, "Too many nested messages. (MAX 4)  You must extract this file again to continue recursive decoding."},
    {146, "Clear all files"},
    {147, "Extract (selected) output files"},
    {148, "Do you want to stream decode the existing files too?"},
    {151, "Face PNG data"},
    {300, "\xFD" "800000*Error decoding line %1 of " "\xFD" "000000%2," "\xFD" "800000"},
    {301, " long line" "\xFD" "000000"},
    {302, " short line" "\xFD" "000000"},
    {304, " invalid characters " "\xFD" "000000"},
    {305, "(%1 more errors.)" "\xFD" "000000\r\n"},
    {306, "\t" "\xFD" "800000Short file" "\xFD" "000000\r\n"},
    {307, "\tPossible short file" "\xFD" "000000\r\n"},
    {308, "\tNo data written, empty file removed." "\xFD" "000000\r\n"},
    {309, "\tPossible missing End Of Line @ %1 of %2, correcting..." "\xFD" "000000\r\n"},
    {310, "\t" "\xFD" "800000Unexpected End Of File." "\xFD" "000000\r\n"},
    {311, "\t" "\xFD" "800000End not found, short file." "\xFD" "000000\r\n"},
    {312, "\tInvalid CRC, file corrupt!" "\xFD" "000000\r\n"},
    {313, "\tDuplicate \".\" detect on line %1 of %2, corrected?" "\xFD" "000000\r\n"},
    {314, "Monitored file unexpectedly changed!"},
    {315, "\tunexpected data --file probably corrupted." "\xFD" "000000"},
    {316, "\xFD" "800000 (Part %1 of %2 "},
    {317, "\xFD" "800000 (Part %1"},
    {318, ", trying alternate part instead." "\xFD" "000000"},
    {319, " part fails CRC check. Data corrupted." "\xFD" "000000"},
    {320, "part does not match specified size." "\xFD" "000000"},
    {321, "File fails CRC check. Data corrupted." "\xFD" "000000"},
    {330, "\xFD" "008000Extracting %1 as file %2" "\xFD" "000000\r\n"},
    {331, "Processing file %1...\r\n"},
    {332, "Continue processing  %1...\r\n"},
    {333, "\tfound %1 (%2)\r\n"},
    {334, "File associations removed and/or restored.  QDX32Win may be deleted."},
    {336, "\tDuplicate part detected --dropping %1 part.\r\n"},
    {337, "newer"},
    {338, "existing"},
    {339, "Unusually long lines detected. Attemping to restore missing End Of Lines.\r\n "},
    {340, "Are you sure you want to copy %1 file(s) to %2?"},
    {341, "\tNot discarding duplicate part.\r\n"},
    {342, "Decoding binhex data..."},
    {344, "Trying next duplicate part to correct errors..."},
    {345, "Select Directory for Extracted Files"},
    {346, "\tResource fork of %1 bytes left out: only the data fork is written.\r\n"},
    {347, "\xFD" "800000Failed: %1 (%2)\xFD" "000000\r\n"},
    {400, "No error occurred"},
    {401, "An unspecified error occurred."},
    {402, "The file could not be located."},
    {403, "All or part of the path is invalid."},
    {404, "The permitted number of open files was exceeded."},
    {405, "Access denied."},
    {406, "Invalid file handle."},
    {407, "The current working directory cannot be removed."},
    {408, "The directory is full."},
    {409, "There was an error trying to set the file pointer."},
    {410, "hardware I/O error."},
    {411, "sharing violation"},
    {412, "lock violation"},
    {413, "The disk is full!"},
    {414, "End of file reached."},
    {416, "File Error: "},
    {450, "Wildcard Multifile Rename"},
    {451, "Wildcard characters must match beween source and destination."},
    {40030, "Scan input files for additions"},
    {57345, "Ready"},
};
// clang-format on

constexpr bool IsOrderedAndUnique() {
    // Each entry is compared with the one before it; an equal number fails as well, so a repeated
    // number is caught too.
    for (size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].nId >= kStrings[i].nId) return false;
    return true;
}
// Evaluated while compiling, so an entry out of order stops the build instead of making LoadString
// miss texts.
static_assert(IsOrderedAndUnique(), "string table must be sorted by number, each number once");

}  // namespace

std::string_view LoadString(int id) {
    // lower_bound gives the first entry whose number is not below id. Example: 107 lands on entry
    // 108, and a number above 57345 lands on the end.
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                               [](const CStringEntry& e, int value) { return e.nId < value; });
    // The exact comparison turns a near miss into an empty view. A found text points into the
    // static table, so the view stays valid for the whole run.
    return it != std::end(kStrings) && it->nId == id ? it->strText : std::string_view{};
}

// Appends to out without clearing it, so callers can build a line from several entries.
void AppendFormatted(std::string& out, int id, std::string_view arg1, std::string_view arg2) {
    const std::string_view text = LoadString(id);
    // Counts each argument once; a text that uses a mark twice can still make out grow past this.
    out.reserve(out.size() + text.size() + arg1.size() + arg2.size());
    // Copied in runs between the "%1" and "%2" marks; any other "%" stays.
    size_t copied = 0;
    for (size_t mark = text.find('%'); mark != std::string_view::npos;
         mark = text.find('%', mark + 1)) {
        // A "%" at the end, or followed by anything but 1 or 2, is passed over and copied later
        // with the rest of the text, so "%3" or "100%" stays as written.
        if (mark + 1 >= text.size() || (text[mark + 1] != '1' && text[mark + 1] != '2')) continue;
        out.append(text.substr(copied, mark - copied));
        // Example: "Failed: %1 (%2)" with "a" and "b" gives "Failed: a (b)". A mark that appears
        // twice inserts its argument twice.
        out.append(text[mark + 1] == '1' ? arg1 : arg2);
        copied = mark + 2;
        // Together with the loop's step, the search resumes after the digit. Only the table text
        // is searched, so a "%1" inside an argument is never replaced.
        ++mark;
    }
    // The tail after the last mark, or the whole text when it has no marks.
    out.append(text.substr(copied));
}

std::string FormatString(int id, std::string_view arg1, std::string_view arg2) {
    std::string out;
    AppendFormatted(out, id, arg1, arg2);
    return out;
}

// The span covers the static array and so never dangles.
std::span<const CStringEntry> StringTableEntries() {
    return kStrings;
}
