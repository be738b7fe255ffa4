#pragma once
// How every reader of input lines sees a line's end: the capacity of one
// line read, the carriage returns folded into the final line feed, and the
// length without the line end.

// Capacity of one line read: 511 bytes of text and a line end. A longer line
// comes in pieces of this size.
inline constexpr int kLineCapacity = 512;

// Folds the carriage returns before a line's final line feed into it, so
// that "text\r\r\n" reads as "text\n", and ends the line with a zero byte
// (line needs room for it at line[length]). Returns the new length.
inline int FoldLineEnd(char* line, int length) {
    while (length > 1 && line[length - 2] == '\r') {
        line[length - 2] = '\n';
        --length;
    }
    line[length] = '\0';
    return length;
}

// The length of line[0, length) without the CR and LF bytes at its end.
constexpr int WithoutLineEnd(const char* line, int length) {
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
    return length;
}
