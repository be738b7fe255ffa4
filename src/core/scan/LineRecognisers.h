#pragma once
// Line tests that tell, without decoding, whether one line can be a line of
// UU, XX, Base64, BinHex 4.0 or BNews data. They are pure functions of the
// line's bytes: the scanner calls them on its line buffer, the extraction
// driver while decoding. None reads a byte at or beyond line + length.
//
// Lengths count the line's bytes including its line end (except where a
// function says otherwise); the tests drop trailing LF and CR themselves.

#include "core/decode/SixBitTables.h"

// UU data: the length character's value n must be valid and the line (length
// character included, line end dropped) longer than n * 4 / 3, with every
// byte of the UU alphabet up to a LF or CR. Strict also requires at most
// n * 4 / 3 + 4 bytes and no lower-case letter.
bool IsUULine(const char* line, int length, bool strict);

// XX data: a valid length character n, at least n * 4 / 3 bytes, every byte
// of the XX alphabet up to a LF or CR.
bool IsXXLine(const char* line, int length);

// Base64 data: after trailing line ends and white space, at least one byte,
// every byte of the alphabet; "=", CR and LF only among the last five.
bool IsBase64Line(const char* line, int length);

// BinHex data. contentLength excludes the line end. Every byte but the last
// (the closing ":" of the data) must be of the BinHex alphabet, except a
// leading ":" and spaces in lines of 65 or more bytes; a line longer than 66
// bytes must begin with ":"; a line of fewer than 2 bytes fails.
bool IsBinHexLine(const char* line, int contentLength);

// The encodings a line may be data of, as ENC_UU, ENC_XX, ENC_BASE64,
// ENC_BINHEX and ENC_BNEWS bits (0 when none). Settles the ambiguity
// between UU and Base64; other bits may come together.
int ClassifyDataLine(const char* line, int length);

// The length of a quoting prefix (">", "-" or ":" with spaces and tabs) or
// of a pure space indentation followed by text; 0 when there is none.
int IndentPrefixLength(const char* line, int length);

// The text in buffer (length bytes, a zero byte also ends it) is the first
// BinHex data line, or the first two joined. Replaces it by the Macintosh
// file name from the BinHex header, zero-terminated and cut to capacity - 1
// bytes; true when a name came out. On false the buffer holds an empty text.
bool BinHexHeaderName(char* buffer, int length, int capacity);

// The last byte of the line that is not white space (zero bytes count as
// white space); 0 for a blank line.
unsigned char LastNonSpace(const char* line, int length);
