#pragma once
// The prefix decoders of type detection: the start of one encoded line as
// bytes, by the byte format of its encoding, with no checks.

#include <cstdint>

// Decodes the start of one encoded line as the given encoding (a single code:
// UU, XX, Base64, BinHex, yEnc or BNews) into at most maximum bytes. The line
// end is dropped first; decoding stops at the first byte outside the
// alphabet; nothing is checked and nothing reported. Returns the byte count.
int DecodeLinePrefix(const char* line, int length, int encoding, uint8_t* out, int maximum);
