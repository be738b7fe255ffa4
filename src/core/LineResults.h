#pragma once
// What the line decoders tell the extraction driver about one line.

// Result bits of the UU, XX and BNews line decoders; 0 is a clean line.
enum LineFlags : int {
    LINE_INVALID = 0x01,       // invalid characters in the line
    LINE_SHORT = 0x02,         // fewer characters than the length character announces
    LINE_LONG = 0x04,          // more characters than expected
    LINE_CONTINUES = 0x08,     // BNews: a group continues on the next line
    LINE_JOINED = 0x10,        // UU: two lines that lost their line end were both decoded
    LINE_DOT_REPAIRED = 0x20,  // UU: a doubled dot was removed from the line
};

// Result codes of the Base64 line decoder (one value each).
enum Base64LineResult : int {
    B64_DECODED = 0,            // decoded, or copied in raw mode
    B64_NOT_DATA = -1,          // empty, under four characters, or "--" but not the boundary
    B64_DATA_END = -2,          // the boundary (not the closing one), or a pad in the line
    B64_CLOSING_BOUNDARY = -3,  // the boundary followed by "--"
    B64_SHORT = -4,             // the line ended inside a group of four
};
