#pragma once
// User texts by number. Format strings use "%1" and "%2"; log texts carry
// their colour marks (the byte 0xFD and six hexadecimal digits) inline.

#include <span>
#include <string>
#include <string_view>

struct CStringEntry {
    int nId;
    std::string_view strText;
};

// The text of a string-table entry; empty for an unknown number.
std::string_view LoadString(int id);
// The entry with "%1" and "%2" replaced. The arguments are inserted as they
// are, never searched for placeholders themselves.
std::string FormatString(int id, std::string_view arg1 = {}, std::string_view arg2 = {});
// FormatString appended to out.
void AppendFormatted(std::string& out, int id, std::string_view arg1 = {},
                     std::string_view arg2 = {});
// Every entry, ordered by number.
std::span<const CStringEntry> StringTableEntries();
