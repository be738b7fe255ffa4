#pragma once
// Names of the string-table entries (StringTable.cpp) that the program
// shows: every layer names a text by its entry here, never by its number.
// The long names of the encodings are reached through EncodingLongNameId,
// not named here.

enum MessageId : int {
    // Reading the inputs.
    MSG_DUPLICATE_INPUT = 100,         // "Duplicate file! This file has already been processed."
    MSG_NOTHING_FOUND = 101,           // "No recognized encoded data or messages found in %1"
    MSG_PROCESSING_STATUS = 102,       // "Processing file %1..." (status line)
    MSG_OUT_OF_MEMORY = 116,           // "Insufficient memory to complete operation!"
    MSG_PROCESSING_FILE = 331,         // "Processing file %1..." (log)
    MSG_CONTINUE_PROCESSING = 332,     // "Continue processing  %1..."
    MSG_FOUND_PART = 333,              // "\tfound %1 (%2)"
    MSG_DUPLICATE_DROPPED = 336,       // "\tDuplicate part detected --dropping %1 part."
    MSG_NEWER = 337,                   // "newer"
    MSG_EXISTING = 338,                // "existing"
    MSG_RESTORING_LINE_ENDS = 339,     // "Unusually long lines detected. Attemping to restore..."
    MSG_DUPLICATE_KEPT = 341,          // "\tNot discarding duplicate part."
    MSG_MONITORED_FILE_CHANGED = 314,  // "Monitored file unexpectedly changed!"

    // Folders and names typed by the user.
    MSG_VERIFY_CREATION = 103,       // "Verify creation of the new directory: %1"
    MSG_CANNOT_CREATE = 104,         // "Could not create directory: %1"
    MSG_NO_FILES_MATCH = 105,        // "No files match the specified filename."
    MSG_INVALID_FILENAME = 106,      // "Invalid filename entered."
    MSG_INVALID_FOLDER = 126,        // "Invalid directory!"
    MSG_READ_ONLY_FOLDER = 127,      // "The selected directory is Read-Only. ..."
    MSG_CHOOSE_STREAM_FOLDER = 345,  // "Select Directory for Extracted Files"
    MSG_WILDCARD_CAPTION = 450,      // "Wildcard Multifile Rename"
    MSG_WILDCARDS_DIFFER = 451,  // "Wildcard characters must match beween source and destination."

    // The program, its window and its launches.
    MSG_PROGRAM_VERSION = 115,      // "QDX32 for Windows V"
    MSG_SYNC_FOLDER_TIP = 122,      // "Sync folder to path"
    MSG_UNKNOWN_APPLICATION = 124,  // "About to execute an unknown application. ..."
    MSG_LAUNCH_FAILED = 125,        // "Failed to launch application."
    MSG_CONTINUE_WAITING = 137,     // "Continue waiting for launched application: %1 ?"
    MSG_CLEAR_ALL_TIP = 146,        // "Clear all files"
    MSG_EXTRACT_TIP = 147,          // "Extract (selected) output files"
    MSG_STREAM_EXISTING = 148,      // "Do you want to stream decode the existing files too?"
    MSG_UNINSTALLED = 334,          // "File associations removed and/or restored. ..."
    MSG_SCAN_INPUTS_TIP = 40030,    // "Scan input files for additions"
    MSG_READY = 57345,              // "Ready"

    // The extraction of one output file.
    MSG_EXTRACTING_FILE = 120,     // "Extracting file %1..." (status line)
    MSG_MISSING_START = 121,       // "Can not extract file. Missing start of file information..."
    MSG_EXTRACT_ERROR = 123,       // "Error extracting file!"
    MSG_NONE = 128,                // "(None)": no part is missing
    MSG_MISSING_PARTS = 134,       // "Missing Parts: "
    MSG_ABORTED = 139,             // "Operation Aborted!"
    MSG_DATA_START = 330,          // "Extracting %1 as file %2" (the encoding's long name)
    MSG_DECODING_BINHEX = 342,     // "Decoding binhex data..."
    MSG_TRYING_DUPLICATE = 344,    // "Trying next duplicate part to correct errors..."
    MSG_RESOURCE_FORK_LEFT = 346,  // "Resource fork of %1 bytes left out..."
    MSG_OUTPUT_FAILED = 347,       // "Failed: %1 (%2)"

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
    MSG_YENC_PART_CRC = 319,       // " part fails CRC check. Data corrupted."
    MSG_YENC_SIZE = 320,           // "part does not match specified size."
    MSG_YENC_FILE_CRC = 321,       // "File fails CRC check. Data corrupted."

    // Notes on a whole output file and on repaired lines.
    MSG_MORE_ERRORS = 305,         // "(%1 more errors.)"
    MSG_SHORT_FILE = 306,          // "Short file"
    MSG_POSSIBLY_SHORT = 307,      // "Possible short file"
    MSG_EMPTY_FILE_REMOVED = 308,  // "No data written, empty file removed."
    MSG_MISSING_LINE_END = 309,    // "Possible missing End Of Line @ %1 of %2, correcting..."
    MSG_UNEXPECTED_END = 310,      // "Unexpected End Of File."
    MSG_END_NOT_FOUND = 311,       // "End not found, short file."
    MSG_INVALID_CRC = 312,         // "Invalid CRC, file corrupt!"
    MSG_DOUBLED_DOT = 313,         // "Duplicate "." detect on line %1 of %2, corrected?"

    // File errors: the causes run from the first to the last number.
    MSG_FIRST_FILE_CAUSE = 400,  // "No error occurred"
    MSG_LAST_FILE_CAUSE = 414,   // "End of file reached."
    MSG_FILE_ERROR = 416,        // "File Error: "
};
