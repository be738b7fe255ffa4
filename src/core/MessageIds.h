#pragma once
// Names of the string-table entries (StringTable.cpp) that the log and the
// extraction show. The long names of the encodings are reached through
// EncodingLongNameId, not named here.

enum MessageId : int {
    // The extraction of one output file.
    MSG_EXTRACTING_FILE = 120,     // "Extracting file %1..." (status line)
    MSG_MISSING_START = 121,       // "Can not extract file. Missing start of file information..."
    MSG_EXTRACT_ERROR = 123,       // "Error extracting file!"
    MSG_ABORTED = 139,             // "Operation Aborted!"
    MSG_DATA_START = 330,          // "Extracting %1 as file %2" (the encoding's long name)
    MSG_DECODING_BINHEX = 342,     // "Decoding binhex data..."
    MSG_TRYING_DUPLICATE = 344,    // "Trying next duplicate part to correct errors..."
    MSG_RESOURCE_FORK_LEFT = 346,  // "Resource fork of %1 bytes left out..."

    // Recursive decoding.
    MSG_SCANNING_RECURSIVELY = 140,  // "Recursively scanning file..."
    MSG_DECODE_RECURSIVELY = 141,    // "Possible recursively encoded file detected. Decode it?"
    MSG_ADDED_TO_CLIPBOARD = 142,    // "Output filenames differ, file %1 added to Clipboard file."
    MSG_SEVERAL_TO_CLIPBOARD = 143,  // "Multiple recursive files detected, data added to ..."
    MSG_TOO_DEEPLY_NESTED = 144,     // "Too many nested messages. (MAX 4) ..."

    // Decoding-error lines: the line, then what was wrong, then the part.
    MSG_DECODE_ERROR_LINE = 300,   // "*Error decoding line %1 of %2,"
    MSG_LONG_LINE = 301,           // " long line"
    MSG_SHORT_LINE = 302,          // " short line"
    MSG_INVALID_CHARACTERS = 304,  // " invalid characters "
    MSG_UNEXPECTED_DATA = 315,     // "unexpected data --file probably corrupted."
    MSG_PART_OF_TOTAL = 316,       // " (Part %1 of %2 "
    MSG_PART = 317,                // " (Part %1"
    MSG_TRYING_ALTERNATE = 318,    // ", trying alternate part instead."

    // Notes on a whole output file and on repaired lines.
    MSG_MORE_ERRORS = 305,         // "(%1 more errors.)"
    MSG_SHORT_FILE = 306,          // "Short file"
    MSG_POSSIBLY_SHORT = 307,      // "Possible short file"
    MSG_EMPTY_FILE_REMOVED = 308,  // "No data written, empty file removed."
    MSG_MISSING_LINE_END = 309,    // "Possible missing End Of Line @ %1 of %2, correcting..."
    MSG_END_NOT_FOUND = 311,       // "End not found, short file."
    MSG_DOUBLED_DOT = 313,         // "Duplicate "." detect on line %1 of %2, corrected?"

    // File errors: the causes run from the first to the last number.
    MSG_FIRST_FILE_CAUSE = 400,  // "No error occurred"
    MSG_LAST_FILE_CAUSE = 414,   // "End of file reached."
    MSG_FILE_ERROR = 416,        // "File Error: "
};
