#pragma once
// The case table of the header and subject tests: "a" to "z" map to upper
// case, every other byte to itself. Bytes above 0x7F are never folded, so a
// keyword test ignoring case behaves the same in every locale.

#include <array>
#include <cstdint>

namespace header_case {

constexpr std::array<uint8_t, 256> MakeUpperTable() {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[static_cast<size_t>(i)] =
            static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - ('a' - 'A') : i);
    return table;
}

inline constexpr std::array<uint8_t, 256> kUpper = MakeUpperTable();

constexpr uint8_t Upper(char c) {
    return kUpper[static_cast<uint8_t>(c)];
}

constexpr bool EqualNoCase(char a, char b) {
    return Upper(a) == Upper(b);
}

}  // namespace header_case
