#pragma once
// The XXencode line decoder.

#include "core/LineResults.h"

class CBufFile;

// Decodes one XX line (zero-terminated, ending in at most one line feed) into
// output and returns the result flags (LINE_INVALID, LINE_SHORT, LINE_LONG).
// In raw mode the line is copied exactly as handed over, line feed included.
int DecodeXXLine(char* line, CBufFile* output, bool raw);
