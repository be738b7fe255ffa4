#pragma once
// The value of every byte in the four six-bit alphabets: 0 to 63 for a byte
// of the alphabet, kInvalidCode for any other. The line recognisers and the
// decoders read the same tables, so a line the scanner accepts is a line the
// decoder understands.

#include <array>
#include <cstdint>

inline constexpr uint8_t kInvalidCode = 127;

inline constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr char kXXAlphabet[] =
    "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr char kBinHexAlphabet[] =
    "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";

namespace detail {

constexpr std::array<uint8_t, 256> MakeAlphabetTable(const char (&alphabet)[65]) {
    std::array<uint8_t, 256> table{};
    for (auto& v : table) v = kInvalidCode;
    for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(alphabet[i])] = static_cast<uint8_t>(i);
    return table;
}

// UU counts from the space: 0x20 to 0x5F are 0 to 63. The back-quote stands
// for 0 as well (encoders that avoid trailing spaces use it), and lower-case
// letters wrap round to 1 to 31, so a line whose case was changed in transit
// still has a value for every byte.
constexpr std::array<uint8_t, 256> MakeUUTable() {
    std::array<uint8_t, 256> table{};
    for (auto& v : table) v = kInvalidCode;
    for (int b = 0x20; b <= 0x7F; ++b) table[b] = static_cast<uint8_t>((b - 0x20) % 64);
    return table;
}

}  // namespace detail

inline constexpr std::array<uint8_t, 256> kBase64Decode =
    detail::MakeAlphabetTable(kBase64Alphabet);
inline constexpr std::array<uint8_t, 256> kXXDecode = detail::MakeAlphabetTable(kXXAlphabet);
inline constexpr std::array<uint8_t, 256> kBinHexDecode =
    detail::MakeAlphabetTable(kBinHexAlphabet);
inline constexpr std::array<uint8_t, 256> kUUDecode = detail::MakeUUTable();
