#pragma once
// The UUencode line decoder.

#include "core/LineResults.h"

class CBufFile;

// Decodes one UU line (zero-terminated, ending in at most one line feed,
// writable) into output and returns the result flags. previousLength is the
// length, line feed included, of the line read just before this one; it
// keeps lines of a checksummed file from being taken for lines with a doubled
// dot. Without an output file the line is decoded without writing (a dry run);
// the doubled-dot repair, which removes one character from the buffer, is only
// made on a real run. In raw mode the line is copied without its line ends,
// followed by "\r\n".
int DecodeUULine(char* line, CBufFile* output, int previousLength, bool raw);
