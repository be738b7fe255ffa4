#pragma once
// The Base64 line decoder of MIME bodies.

#include <string_view>

#include "core/LineResults.h"

class CBufFile;

// Decodes one Base64 line (zero-terminated, its line feed already removed)
// into output and returns a Base64LineResult. boundary is the part's MIME
// boundary without the leading "--", possibly empty. In raw mode a data line
// is copied followed by "\r\n"; boundary and non-data lines are still told
// apart so that the copy stops where the data does.
int DecodeBase64Line(CBufFile* output, const char* line, std::string_view boundary, bool raw);
