#pragma once
// User texts by number. Format strings use "%1" and "%2"; log texts carry
// their colour marks (the byte 0xFD and six hexadecimal digits) inline.

#include <string>
#include <string_view>

// The text of a string-table entry; empty for an unknown number.
std::string_view LoadString(int id);
// The entry with "%1" and "%2" replaced.
std::string FormatString(int id, std::string_view arg1 = {}, std::string_view arg2 = {});
