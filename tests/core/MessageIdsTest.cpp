// Every named string-table entry is the text its name says: a wrong number
// behind a name would show another message without any other test noticing
// at once.

#include "core/MessageIds.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/StringTable.h"

namespace {

// Checks containment, not equality: marks, tabs and line ends around each piece may change without
// failing here, while exact texts are pinned by number elsewhere.
TEST(MessageIdsTest, EachNameLoadsItsText) {
    struct Case {
        int id;
        // A piece found in two entries would let a swapped number pass, so each piece uses words
        // belonging to its own message.
        std::string_view words;  // a piece of the text
    } cases[] = {
        {MSG_EXTRACTING_FILE, "Extracting file %1..."},
        {MSG_MISSING_START, "Missing start of file information"},
        {MSG_EXTRACT_ERROR, "Error extracting file!"},
        {MSG_ABORTED, "Operation Aborted!"},
        {MSG_DATA_START, "Extracting %1 as file %2"},
        {MSG_DECODING_BINHEX, "Decoding binhex data..."},
        {MSG_TRYING_DUPLICATE, "Trying next duplicate part"},
        {MSG_RESOURCE_FORK_LEFT, "Resource fork of %1 bytes left out"},
        {MSG_SCANNING_RECURSIVELY, "Recursively scanning file..."},
        {MSG_DECODE_RECURSIVELY, "Possible recursively encoded file detected"},
        {MSG_ADDED_TO_CLIPBOARD, "file %1 added to Clipboard file"},
        {MSG_SEVERAL_TO_CLIPBOARD, "Multiple recursive files detected"},
        {MSG_TOO_DEEPLY_NESTED, "Too many nested messages"},
        {MSG_DECODE_ERROR_LINE, "Error decoding line %1 of "},
        {MSG_LONG_LINE, " long line"},
        {MSG_SHORT_LINE, " short line"},
        {MSG_INVALID_CHARACTERS, " invalid characters "},
        {MSG_UNEXPECTED_DATA, "unexpected data --file probably corrupted."},
        {MSG_PART_OF_TOTAL, " (Part %1 of %2 "},
        {MSG_PART, " (Part %1"},
        {MSG_TRYING_ALTERNATE, ", trying alternate part instead."},
        {MSG_MORE_ERRORS, "(%1 more errors.)"},
        {MSG_SHORT_FILE, "Short file"},
        {MSG_POSSIBLY_SHORT, "Possible short file"},
        {MSG_EMPTY_FILE_REMOVED, "No data written, empty file removed."},
        {MSG_MISSING_LINE_END, "Possible missing End Of Line @ %1 of %2"},
        {MSG_END_NOT_FOUND, "End not found, short file."},
        {MSG_DOUBLED_DOT, "detect on line %1 of %2"},
        {MSG_FIRST_FILE_CAUSE, "No error occurred"},
        {MSG_LAST_FILE_CAUSE, "End of file reached."},
        {MSG_FILE_ERROR, "File Error: "},
    };
    for (const Case& c : cases) {
        // Failures are labelled with the number and print the whole loaded text. An unknown number
        // loads as empty, so it fails as well.
        SCOPED_TRACE(std::to_string(c.id));
        EXPECT_NE(LoadString(c.id).find(c.words), std::string_view::npos) << LoadString(c.id);
    }
}

}  // namespace
