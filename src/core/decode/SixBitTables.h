#pragma once
// Alphabets and decode tables of the six-bit encodings (UU, XX, Base64 and
// the BinHex 4.0 character layer), built at compile time; the scanner's line
// recognisers, the decoders and type detection all read these, so a line the
// scanner accepts is a line the decoder understands. Every table maps a byte to its six-bit
// value, or to kInvalidSixBit for a byte outside the alphabet.

#include <array>
#include <cstdint>

inline constexpr uint8_t kInvalidSixBit = 127;

// Each alphabet holds the characters of the values 0 to 63 in order,
// followed by four zero bytes.
inline constexpr char kBase64Alphabet[68] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/\0\0\0";
inline constexpr char kXXAlphabet[68] =
    "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\0\0\0";
// BinHex leaves out the characters that look alike in print (7 O W g n o s z).
inline constexpr char kBinHexAlphabet[68] =
    "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr\0\0\0";
// UU writes the back quote for 0 (a space would be lost at the end of a line
// by many mail programs), then 0x21 to 0x5F for 1 to 63.
inline constexpr char kUUAlphabet[68] =
    "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_\0\0\0";

using SixBitTable = std::array<uint8_t, 256>;

// The value of each alphabet character; every other byte is invalid.
constexpr SixBitTable MakeSixBitTable(const char (&alphabet)[68]) {
    SixBitTable table{};
    for (auto& value : table) value = kInvalidSixBit;
    for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(alphabet[i])] = static_cast<uint8_t>(i);
    return table;
}

// UU decoders read every byte from 0x20 to 0x7F as (c - 0x20) mod 64: both the
// space and the back quote stand for 0, and lower-case letters (written by
// some broken gateways) fold onto 1 to 31. Everything else is invalid.
constexpr SixBitTable MakeUUTable() {
    SixBitTable table{};
    for (auto& value : table) value = kInvalidSixBit;
    for (int c = 0x20; c <= 0x7F; ++c) table[c] = static_cast<uint8_t>((c - 0x20) % 64);
    return table;
}

inline constexpr SixBitTable kUUTable = MakeUUTable();
inline constexpr SixBitTable kXXTable = MakeSixBitTable(kXXAlphabet);
inline constexpr SixBitTable kBase64Table = MakeSixBitTable(kBase64Alphabet);
inline constexpr SixBitTable kBinHexTable = MakeSixBitTable(kBinHexAlphabet);
