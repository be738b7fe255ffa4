#include "app/OverwriteName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    const char* name;
    std::string path;
    std::string shown;
};

TEST(OverwriteNameTest, LongNamesKeepTheirEndFromAFolderBoundary) {
    const std::string file20 = "report-2024-0417.bin";  // 20 characters
    ASSERT_EQ(file20.size(), 20u);
    // 20 characters of lead, then the 30 that remain: "s/archive/" + file20.
    const std::string path50 = "/home/user/news/x/" + std::string(2, 'q') + "s/archive/" + file20;
    ASSERT_EQ(path50.size(), 50u);
    const std::string exactly30 = "/" + std::string(29, 'a');
    const std::string noSlash = std::string(40, 'b');
    const std::string slashFirst = std::string(10, 'c') + "/" + std::string(29, 'd');
    const NameCase cases[] = {
        {"cut at the folder boundary", path50, ".../archive/" + file20},
        {"thirty characters stay whole", exactly30, exactly30},
        {"short name stays whole", "/tmp/a.bin", "/tmp/a.bin"},
        {"empty stays empty", "", ""},
        {"no slash keeps the last thirty", noSlash, "..." + std::string(30, 'b')},
        // The "/" is the first of the last 30 characters: no further cut.
        {"slash as first kept character", slashFirst, ".../" + std::string(29, 'd')},
    };
    for (const NameCase& c : cases) EXPECT_EQ(ShortenedOverwriteName(c.path), c.shown) << c.name;
}

TEST(OverwriteNameTest, CountsUtf8CharactersNotBytes) {
    // "ä" is two bytes, "€" three, "😀" four.
    std::string thirtyWide;
    for (int i = 0; i < 30; ++i) thirtyWide += "\xC3\xA4";  // 30 characters, 60 bytes
    EXPECT_EQ(ShortenedOverwriteName(thirtyWide), thirtyWide);

    std::string mixed = "x";  // 31 characters: the first goes, no "/" to cut at
    for (int i = 0; i < 10; ++i) mixed += "\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA4";
    std::string expected = "...";
    for (int i = 0; i < 10; ++i) expected += "\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA4";
    EXPECT_EQ(ShortenedOverwriteName(mixed), expected);

    // The last 30 characters start in the middle of a run of multi-byte
    // characters: the cut lands on a character boundary.
    std::string euros;
    for (int i = 0; i < 35; ++i) euros += "\xE2\x82\xAC";
    std::string lastThirty;
    for (int i = 0; i < 30; ++i) lastThirty += "\xE2\x82\xAC";
    EXPECT_EQ(ShortenedOverwriteName(euros), "..." + lastThirty);

    // A folder boundary behind multi-byte characters.
    std::string folder = "\xC3\xB6\xC3\xB6/";
    std::string path = std::string(10, 'p') + folder + std::string(25, 'n');  // 40 characters
    EXPECT_EQ(ShortenedOverwriteName(path), ".../" + std::string(25, 'n'));
}

TEST(OverwriteNameTest, BrokenSequencesCountAsSingleCharacters) {
    // 31 stray continuation bytes: each is one character, the first goes.
    const std::string stray(31, '\x80');
    EXPECT_EQ(ShortenedOverwriteName(stray), "..." + std::string(30, '\x80'));
    // A lead byte whose sequence is cut short by ASCII takes no ASCII with it.
    const std::string cut = std::string("\xE2") + std::string(30, 'z');
    EXPECT_EQ(ShortenedOverwriteName(cut), "..." + std::string(30, 'z'));
}

}  // namespace
