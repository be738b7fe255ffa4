#pragma once
// Case-insensitive comparison of names and subjects: only "a" to "z" fold to
// upper case, every other byte stands for itself, as in the scanner's case
// table.

#include <string>
#include <string_view>

#include "core/io/TextChars.h"

inline std::string UpperCopy(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(UpperAscii(c));
    return out;
}
