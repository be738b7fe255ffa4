#include "core/decode/SixBitTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The value each table must give a byte, written from the rule of each
// encoding rather than from its alphabet string.
int Base64Formula(int c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 127;
}

int XXFormula(int c) {
    if (c == '+') return 0;
    if (c == '-') return 1;
    if (c >= '0' && c <= '9') return c - '0' + 2;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 12;
    if (c >= 'a' && c <= 'z') return c - 'a' + 38;
    return 127;
}

int UUFormula(int c) {
    return c >= 0x20 && c <= 0x7F ? (c - 0x20) % 64 : 127;
}

TEST(SixBitTablesTest, EveryByteFollowsItsFormula) {
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(kBase64Table[c], Base64Formula(c));
        EXPECT_EQ(kXXTable[c], XXFormula(c));
        EXPECT_EQ(kUUTable[c], UUFormula(c));
    }
}

TEST(SixBitTablesTest, SpaceAndBackQuoteAreBothZeroInUU) {
    EXPECT_EQ(kUUTable[' '], 0);
    EXPECT_EQ(kUUTable['`'], 0);
    EXPECT_EQ(kUUTable['a'], 1);
    EXPECT_EQ(kUUTable[0x7F], 31);
    EXPECT_EQ(kUUTable[0x1F], 127);
    EXPECT_EQ(kUUTable[0x80], 127);
}

TEST(SixBitTablesTest, AlphabetsRoundTripAndEndInFourZeroBytes) {
    for (const char* alphabet : {kBase64Alphabet, kXXAlphabet, kUUAlphabet}) {
        EXPECT_EQ(std::strlen(alphabet), 64u);
        for (int i = 64; i < 68; ++i) EXPECT_EQ(alphabet[i], 0);
    }
    for (int v = 0; v < 64; ++v) {
        EXPECT_EQ(kBase64Table[static_cast<uint8_t>(kBase64Alphabet[v])], v);
        EXPECT_EQ(kXXTable[static_cast<uint8_t>(kXXAlphabet[v])], v);
        EXPECT_EQ(kUUTable[static_cast<uint8_t>(kUUAlphabet[v])], v);
    }
    EXPECT_EQ(kUUAlphabet[0], '`');
    for (int v = 1; v < 64; ++v) EXPECT_EQ(kUUAlphabet[v], 0x20 + v);
}

// BinHex leaves out the characters that look alike in print; its colon
// marks are not data either.
TEST(SixBitTablesTest, BinHexAlphabetLeavesOutLookalikes) {
    EXPECT_EQ(std::strlen(kBinHexAlphabet), 64u);
    for (int v = 0; v < 64; ++v)
        EXPECT_EQ(kBinHexTable[static_cast<uint8_t>(kBinHexAlphabet[v])], v);
    for (char c : std::string("7OWgnosz:"))
        EXPECT_EQ(kBinHexTable[static_cast<uint8_t>(c)], kInvalidSixBit) << c;
    EXPECT_EQ(kBinHexTable['!'], 0);
    EXPECT_EQ(kBinHexTable['r'], 63);
}

// The pad is outside the alphabet: it decodes to the invalid marker.
TEST(SixBitTablesTest, PadIsInvalid) {
    EXPECT_EQ(kBase64Table['='], kInvalidSixBit);
    EXPECT_EQ(kXXTable['='], kInvalidSixBit);
}

}  // namespace
