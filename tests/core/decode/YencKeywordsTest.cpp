/*
 * Checks the yEnc keyword helpers: classifying a line as header, part line, trailer or data, and
 * reading the values of =ybegin, =ypart and =yend lines. Each test pairs input lines with the
 * fields expected from them, printing the line on failure. Missing, malformed or out-of-range
 * values must leave a field at its "not given" value or at a limit.
 */
#include "core/decode/YencKeywords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A keyword counts only at the very start of the line. =ybegin needs a following blank, while
// anything after =yend (as in "=yendx") still makes a trailer.
TEST(YencKeywordsTest, ClassifiesKeywordLines) {
    struct {
        const char* line;
        YencLineKind kind;
    } cases[] = {
        {"=ybegin line=128 size=5 name=a", YencLineKind::kBegin},
        {"=ybegin", YencLineKind::kData},  // the header needs its blank
        {"=ypart begin=1 end=4", YencLineKind::kPart},
        {"=yend size=5", YencLineKind::kEnd},
        {"=yendx", YencLineKind::kEnd},
        {" =yend", YencLineKind::kData},
        {"=@=J data", YencLineKind::kData},
        {"", YencLineKind::kData},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyYencLine(c.line), c.kind) << c.line;
}

// The name keeps its inner blank but loses surrounding blanks and the CR LF. A size above 32 bits
// is read whole.
TEST(YencKeywordsTest, HeaderValues) {
    const CYencBegin b = ParseYencBegin(
        "=ybegin part=3 total=12 line=128 size=123456789012 name=  My File.bin  \r\n");
    EXPECT_EQ(b.m_nPart, 3);
    EXPECT_EQ(b.m_nTotal, 12);
    EXPECT_EQ(b.m_nLine, 128);
    EXPECT_EQ(b.m_llSize, 123456789012);
    EXPECT_TRUE(b.m_bHasName);
    EXPECT_EQ(b.m_strName, "My File.bin");
}

// Missing and unreadable values stay at their "not given" values.
TEST(YencKeywordsTest, HeaderNearMisses) {
    // A number must follow '=' directly: a leading blank, a '+' or a negative value leaves the
    // field unread. An empty name= still counts as a name.
    struct {
        const char* line;
        int part, total, lineLength;
        int64_t size;
        bool hasName;
    } cases[] = {
        {"=ybegin line=128 size=5 name=x", -1, -1, 128, 5, true},
        {"=ybegin part= total=x line=-3 size=0", -1, -1, -1, 0, false},
        // Counters beyond the int range stop at its limit; a size at the
        // 64-bit limit is an overflow.
        {"=ybegin part=99999999999 size=99999999999999999999", 2147483647, -1, -1, 0, false},
        {"=ybegin part= 3 total=+4 line=-5 size= 9", -1, -1, -1, 0, false},
        {"=ybegin size=-5 name=", -1, -1, -1, 0, true},
    };
    for (const auto& c : cases) {
        const CYencBegin b = ParseYencBegin(c.line);
        EXPECT_EQ(b.m_nPart, c.part) << c.line;
        EXPECT_EQ(b.m_nTotal, c.total) << c.line;
        EXPECT_EQ(b.m_nLine, c.lineLength) << c.line;
        EXPECT_EQ(b.m_llSize, c.size) << c.line;
        EXPECT_EQ(b.m_bHasName, c.hasName) << c.line;
    }
}

// The second line is 250 n's, ten blanks and x, 261 bytes in all. The cut at 256 leaves 250 n's
// and six blanks, and the trim then removes the blanks, so x never appears.
TEST(YencKeywordsTest, NameIsCutAt256Bytes) {
    const std::string name(300, 'n');
    const CYencBegin b = ParseYencBegin("=ybegin line=128 size=1 name=" + name);
    EXPECT_EQ(b.m_strName, std::string(256, 'n'));
    // Trailing white space is removed after the cut.
    const CYencBegin t = ParseYencBegin("=ybegin name=" + std::string(250, 'n') + "          x");
    EXPECT_EQ(t.m_strName, std::string(250, 'n'));
}

TEST(YencKeywordsTest, PartLine) {
    const CYencPart p = ParseYencPart("=ypart begin=384001 end=768000");
    EXPECT_EQ(p.m_llBegin, 384001);
    EXPECT_EQ(p.m_llEnd, 768000);
    // An empty end= leaves m_llEnd at -1.
    const CYencPart q = ParseYencPart("=ypart begin=7 end=");
    EXPECT_EQ(q.m_llBegin, 7);
    EXPECT_EQ(q.m_llEnd, -1);
}

// Hex digits are read in either case. An empty crc32= still counts as present, with value 0. A
// missing size= or part= stays at -1.
TEST(YencKeywordsTest, TrailerCrcs) {
    struct {
        const char* line;
        bool hasCrc32;
        uint32_t crc32;
        bool hasPcrc32;
        uint32_t recorded;
        int64_t size;
        int part;
    } cases[] = {
        {"=yend size=1 part=2 pcrc32=d56f2b94 crc32=515ad3cc", true, 0x515AD3CC, true, 0xD56F2B94,
         1, 2},
        {"=yend size=5 crc32=515AD3CC", true, 0x515AD3CC, false, 0x515AD3CC, 5, -1},
        {"=yend size=4 part=1 pcrc32=8bb98613", false, 0, true, 0x8BB98613, 4, 1},
        {"=yend size=4", false, 0, false, 0, 4, -1},
        // crc32= only counts with its blank; more than 8 digits are not read.
        {"=yend size=4 xcrc32=12345678", false, 0, false, 0, 4, -1},
        {"=yend crc32=1234567890", true, 0x12345678, false, 0x12345678, -1, -1},
        {"=yend crc32=", true, 0, false, 0, -1, -1},
        {"=yend crc32=1", true, 1, false, 1, -1, -1},
    };
    // RecordedCrc prefers pcrc32= over crc32=; for "crc32=1234567890" only the first eight digits
    // are read, giving 0x12345678.
    for (const auto& c : cases) {
        const CYencEnd e = ParseYencEnd(c.line);
        EXPECT_EQ(e.m_bHasCrc32, c.hasCrc32) << c.line;
        EXPECT_EQ(e.m_nCrc32, c.crc32) << c.line;
        EXPECT_EQ(e.m_bHasPcrc32, c.hasPcrc32) << c.line;
        EXPECT_EQ(e.RecordedCrc(), c.recorded) << c.line;
        EXPECT_EQ(e.m_llSize, c.size) << c.line;
        EXPECT_EQ(e.m_nPart, c.part) << c.line;
    }
}

}  // namespace
