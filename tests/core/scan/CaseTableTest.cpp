#include "core/scan/CaseTable.h"

#include <gtest/gtest.h>

#include <cctype>

static_assert(kCaseTable['a'] == 'A' && kCaseTable['z'] == 'Z' && kCaseTable['{'] == '{');
static_assert(EqualNoCase("Content-Type:", "content-type:", 13));

// Only the 26 ASCII letters fold; bytes above 0x7F (Latin-1 letters among
// them) stay as they are whatever the locale says.
TEST(CaseTableTest, MatchesAsciiUpperCaseAndLeavesOtherBytes) {
    for (int b = 0; b < 256; ++b) {
        const int expected = b < 0x80 ? std::toupper(b) : b;
        EXPECT_EQ(kCaseTable[b], expected) << "byte " << b;
        EXPECT_EQ(static_cast<unsigned char>(UpperCase(static_cast<char>(b))), expected);
    }
}

TEST(CaseTableTest, EqualNoCaseComparesOnlyTheGivenBytes) {
    EXPECT_TRUE(EqualNoCase("SUBJECT: x", "Subject: y", 8));
    EXPECT_FALSE(EqualNoCase("SUBJECT: x", "Subject: y", 10));
    EXPECT_FALSE(EqualNoCase("\xE9t\xE9", "\xC9T\xC9", 3));  // Latin-1 letters do not fold
    EXPECT_FALSE(EqualNoCase("[", "{", 1));  // 0x5B and 0x7B differ by 0x20 but are not letters
    EXPECT_TRUE(EqualNoCase("", "", 0));
}
