#pragma once
// The character classes and prefix tests that every layer of line handling
// shares. Mail and news are ASCII at the level of these tests: letter case is
// folded for A to Z only, whatever the locale.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Space or tab: what folds a header line and separates words in it.
constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Space, tab, LF, VT, FF and CR (C's isspace in the "C" locale).
constexpr bool IsWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of a hexadecimal digit in either case, -1 for any other byte.
constexpr int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "a" to "z" map to upper case, every other byte to itself: bytes above 0x7F
// are never folded, so a keyword test ignoring case behaves the same in
// every locale. A table, because the header tests run on every line.
constexpr std::array<uint8_t, 256> MakeUpperAsciiTable() {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] =
            static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - ('a' - 'A') : i);
    return table;
}

inline constexpr std::array<uint8_t, 256> kUpperAscii = MakeUpperAsciiTable();

constexpr uint8_t UpperAscii(char c) {
    return kUpperAscii[static_cast<uint8_t>(c)];
}

constexpr bool EqualNoCase(char a, char b) {
    return UpperAscii(a) == UpperAscii(b);
}

constexpr bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!EqualNoCase(a[i], b[i])) return false;
    return true;
}

constexpr bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (!EqualNoCase(text[i], prefix[i])) return false;
    return true;
}
