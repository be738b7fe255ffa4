/*
 * Checks that the Base64, XX, BinHex and UU decode tables map each byte to its place in that
 * format's alphabet. Every other byte must map to 127. The '=' check and the alphabet checks can
 * only pass together if kInvalidCode is 127. The Base64 table must also equal the one the header
 * text decoder uses.
 */
#include "core/scan/DecodeTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/decode/Base64Text.h"

// These are checked at compile time. For example, 'M' is 0x4D, and 0x4D - 0x20 gives 45.
static_assert(kUUDecode['`'] == 0 && kUUDecode[' '] == 0 && kUUDecode['M'] == 45);
static_assert(kXXDecode['h'] == 45 && kXXDecode['+'] == 0);
static_assert(kBinHexDecode['!'] == 0 && kBinHexDecode['r'] == 63 && kBinHexDecode['7'] == 127);

namespace {

// Position of every byte in the alphabet as written in the format's
// definition, 127 when absent.
void ExpectAlphabetTable(const std::array<uint8_t, 256>& table, const std::string& alphabet) {
    // Exactly 64 distinct bytes, so find returns the only place of each byte and every value from
    // 0 to 63 appears once.
    ASSERT_EQ(alphabet.size(), 64u);
    ASSERT_EQ(std::set<char>(alphabet.begin(), alphabet.end()).size(), 64u);
    for (int b = 0; b < 256; ++b) {
        const auto pos = alphabet.find(static_cast<char>(b));
        const int expected = pos == std::string::npos ? 127 : static_cast<int>(pos);
        EXPECT_EQ(table[b], expected) << "byte " << b;
    }
}

}  // namespace

TEST(DecodeTablesTest, Base64IsTheRfc2045Alphabet) {
    ExpectAlphabetTable(kBase64Decode,
                        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    EXPECT_EQ(kBase64Decode['='], kInvalidCode);
}

TEST(DecodeTablesTest, Base64AgreesWithTheHeaderTextDecoder) {
    // Compares the two std::array tables element by element, so the two decoders cannot drift
    // apart.
    EXPECT_EQ(kBase64Decode, kBase64Values);
}

TEST(DecodeTablesTest, XXAlphabet) {
    ExpectAlphabetTable(kXXDecode,
                        "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
}

TEST(DecodeTablesTest, BinHexAlphabetLeavesOutLookalikes) {
    ExpectAlphabetTable(kBinHexDecode,
                        "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr");
    // These bytes are left out of the BinHex alphabet, so each must be invalid.
    for (char c : std::string("7OWgnosz:"))
        EXPECT_EQ(kBinHexDecode[static_cast<uint8_t>(c)], kInvalidCode) << c;
}

// (c - 0x20) mod 64 from the space to 0x7F: the back-quote and the space are
// both 0 and lower case wraps to 1 to 31.
TEST(DecodeTablesTest, UUCountsFromTheSpaceAndWraps) {
    for (int b = 0; b < 256; ++b) {
        // For example, '`' (0x60) gives 64 % 64 = 0, 'a' (0x61) gives 1, and 0x7F gives 95 % 64 =
        // 31. Bytes below the space or above 0x7F give 127.
        const int expected = b >= 0x20 && b <= 0x7F ? (b - 0x20) % 64 : 127;
        EXPECT_EQ(kUUDecode[b], expected) << "byte " << b;
    }
    EXPECT_EQ(kUUDecode['a'], 1);
    EXPECT_EQ(kUUDecode[0x7F], 31);
}
