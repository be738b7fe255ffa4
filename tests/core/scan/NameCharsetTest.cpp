/*
 * Tests the helpers that turn name bytes into UTF-8. IsValidUtf8 checks strict UTF-8, and
 * Latin1ToUtf8 and Windows1252ToUtf8 map each byte to one character. NameToUtf8 keeps valid UTF-8
 * and reads anything else as Windows-1252. CharsetToUtf8 converts from a named charset and falls
 * back to ISO-8859-1 whenever ConvertCharsetToUtf8 returns false.
 */
#include "core/scan/NameCharset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ValidRow {
    std::string bytes;
    bool valid;
};

// The NUL row is built with an explicit length so the string keeps its third byte.
const ValidRow kValidRows[] = {
    {"", true},
    {"plain.txt", true},
    {"caf\xc3\xa9", true},
    {"\xe2\x82\xac", true},
    {"\xf0\x9f\x98\x80", true},
    {std::string("a\0b", 3), true},
    {"caf\xe9", false},           // Latin-1
    {"\xc3", false},              // cut short
    {"\xc0\xaf", false},          // overlong "/"
    {"\xe0\x80\xaf", false},      // overlong "/"
    {"\xed\xa0\x80", false},      // a surrogate
    {"\xf4\x90\x80\x80", false},  // above U+10FFFF
    {"\x80", false},              // a lone continuation byte
    {"\xe2\x82", false},
};

TEST(NameCharsetTest, Utf8Validity) {
    for (const ValidRow& row : kValidRows)
        EXPECT_EQ(IsValidUtf8(row.bytes), row.valid) << row.bytes;
}

// In Latin-1, 0x80 keeps its own code point and becomes two bytes. In Windows-1252 it becomes a
// three-byte character.
TEST(NameCharsetTest, Windows1252AndLatin1) {
    EXPECT_EQ(Latin1ToUtf8("caf\xe9 \x80"), "caf\xc3\xa9 \xc2\x80");
    EXPECT_EQ(Windows1252ToUtf8("caf\xe9 \x80"), "caf\xc3\xa9 \xe2\x82\xac");
    EXPECT_EQ(Windows1252ToUtf8("\x93quoted\x94 \x96 \x9f"),
              "\xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x80\x93 \xc5\xb8");
    // The unassigned bytes keep their number.
    EXPECT_EQ(Windows1252ToUtf8("\x81\x8d\x8f\x90\x9d"),
              "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d");
    // Every byte gives valid UTF-8.
    std::string all;
    // All 256 byte values, NUL included, go through both maps.
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_TRUE(IsValidUtf8(Windows1252ToUtf8(all)));
    EXPECT_TRUE(IsValidUtf8(Latin1ToUtf8(all)));
}

TEST(NameCharsetTest, NamesWithoutCharset) {
    EXPECT_EQ(NameToUtf8("na\xc3\xafve.txt"), "na\xc3\xafve.txt");  // already UTF-8
    EXPECT_EQ(NameToUtf8("na\xefve.txt"), "na\xc3\xafve.txt");      // Windows-1252
    EXPECT_EQ(NameToUtf8("\x80.txt"), "\xe2\x82\xac.txt");
    EXPECT_EQ(NameToUtf8("plain.txt"), "plain.txt");
}

struct CharsetRow {
    std::string bytes;
    std::string charset;
    std::string expected;
    bool converts;  // ConvertCharsetToUtf8's result
};

// The rows expecting false also show the fallback: the bytes are read as ISO-8859-1. This covers
// utf-8 input that is invalid or cut short, and charset names with path or option syntax or 41
// bytes long.
const CharsetRow kCharsetRows[] = {
    {"caf\xe9", "iso-8859-1", "caf\xc3\xa9", true},
    {"caf\xe9", "ISO-8859-15", "caf\xc3\xa9", true},
    {"\xa4", "iso-8859-15", "\xe2\x82\xac", true},
    {"\xf0", "koi8-r", "\xd0\x9f", true},
    {"\x80", "windows-1252", "\xe2\x82\xac", true},
    {"caf\xc3\xa9", "utf-8", "caf\xc3\xa9", true},
    {"caf+AOk-", "utf-7", "caf\xc3\xa9", true},
    {"\x1b$BF|\x1b(B", "iso-2022-jp", "\xe6\x97\xa5", true},
    {"plain", "us-ascii*en", "plain", true},
    // Not converted: read as ISO-8859-1.
    {"caf\xe9", "", "caf\xc3\xa9", false},
    {"caf\xe9", "x-no-such-charset", "caf\xc3\xa9", false},
    {"caf\xe9", "utf-8", "caf\xc3\xa9", false},        // not UTF-8 after all
    {"\xe2\x82", "utf-8", "\xc3\xa2\xc2\x82", false},  // ends inside a character
    {"caf\xe9", "iso-8859-1//TRANSLIT", "caf\xc3\xa9", false},
    {"caf\xe9", "../../x", "caf\xc3\xa9", false},
    {"caf\xe9", std::string(41, 'a'), "caf\xc3\xa9", false},
};

// ConvertCharsetToUtf8 writes into out, but only its return value is checked here.
TEST(NameCharsetTest, CharsetTable) {
    for (const CharsetRow& row : kCharsetRows) {
        EXPECT_EQ(CharsetToUtf8(row.bytes, row.charset), row.expected) << row.charset;
        std::string out;
        EXPECT_EQ(ConvertCharsetToUtf8(row.bytes, row.charset, out), row.converts) << row.charset;
    }
    // Empty input converts to an empty string.
    EXPECT_EQ(CharsetToUtf8("", "utf-8"), "");
}

TEST(NameCharsetTest, LongInputConvertsWhole) {
    // More output than one turn of the converter's buffer holds.
    std::string latin(100000, '\xe9');
    const std::string utf8 = CharsetToUtf8(latin, "iso-8859-1");
    // Each input byte becomes two output bytes, so 100000 bytes give 200000.
    EXPECT_EQ(utf8.size(), 200000u);
    EXPECT_EQ(utf8.substr(0, 4), "\xc3\xa9\xc3\xa9");
}

}  // namespace
