#pragma once
// The case table: "a" to "z" map to "A" to "Z", every other byte to itself.
// Every case-insensitive keyword test goes through it, so that bytes above
// 0x7F are never folded, whatever the locale.

#include <array>
#include <cstdint>

namespace detail {

constexpr std::array<uint8_t, 256> MakeCaseTable() {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = static_cast<uint8_t>(b >= 'a' && b <= 'z' ? b - ('a' - 'A') : b);
    return table;
}

}  // namespace detail

inline constexpr std::array<uint8_t, 256> kCaseTable = detail::MakeCaseTable();

// The byte as the case table folds it.
constexpr char UpperCase(char c) {
    return static_cast<char>(kCaseTable[static_cast<uint8_t>(c)]);
}

// True when the first count bytes of a and b agree through the case table.
constexpr bool EqualNoCase(const char* a, const char* b, int count) {
    for (int i = 0; i < count; ++i)
        if (UpperCase(a[i]) != UpperCase(b[i])) return false;
    return true;
}
