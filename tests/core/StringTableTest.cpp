/*
 * Checks the string table and its two readers. Entries must be sorted by number with no repeats
 * and no empty texts. LoadString must return each entry's own text and nothing for unknown
 * numbers. The log texts must match byte for byte, and every colour mark must be the marker byte
 * plus six hexadecimal digits. FormatString must fill %1 and %2 from its arguments.
 */
#include "core/StringTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// The single marker byte that starts a colour mark.
const std::string M = "\xFD";

TEST(StringTable, EntriesAreSortedAndUnique) {
    const auto entries = StringTableEntries();
    ASSERT_FALSE(entries.empty());
    // A strict less-than makes any repeated number fail as well as any out-of-order one.
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_LT(entries[i - 1].nId, entries[i].nId) << "at entry " << i;
}

TEST(StringTable, EveryEntryIsFoundByItsNumber) {
    for (const CStringEntry& entry : StringTableEntries()) {
        EXPECT_FALSE(entry.strText.empty()) << entry.nId;
        // Comparing data pointers checks that LoadString returns a view of the entry's own text,
        // not an equal copy.
        EXPECT_EQ(LoadString(entry.nId).data(), entry.strText.data()) << entry.nId;
    }
}

TEST(StringTable, UnknownNumbersGiveNothing) {
    // The numbers include gaps beside real entries, such as 303 between 302 and 304. FormatString
    // on an unknown number also gives an empty string, whatever its arguments.
    for (int id : {-1, 0, 99, 107, 303, 335, 343, 415, 417, 40031, 57346, 1 << 30})
        EXPECT_TRUE(LoadString(id).empty()) << id;
    EXPECT_EQ(FormatString(303, "a", "b"), "");
}

// Every log text the log and the reports use, byte for byte: the marker is
// the single byte 0xFD, the escapes are the control characters.
struct TextCase {
    int id;
    std::string text;
};

class StringTableLogText : public testing::TestWithParam<TextCase> {};

TEST_P(StringTableLogText, IsExact) {
    EXPECT_EQ(LoadString(GetParam().id), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    LogTexts, StringTableLogText,
    testing::Values(
        TextCase{300, M + "800000*Error decoding line %1 of " + M + "000000%2," + M + "800000"},
        TextCase{301, " long line" + M + "000000"}, TextCase{302, " short line" + M + "000000"},
        TextCase{304, " invalid characters " + M + "000000"},
        TextCase{305, "(%1 more errors.)" + M + "000000\r\n"},
        TextCase{306, "\t" + M + "800000Short file" + M + "000000\r\n"},
        TextCase{309,
                 "\tPossible missing End Of Line @ %1 of %2, correcting..." + M + "000000\r\n"},
        TextCase{313, "\tDuplicate \".\" detect on line %1 of %2, corrected?" + M + "000000\r\n"},
        TextCase{316, M + "800000 (Part %1 of %2 "}, TextCase{317, M + "800000 (Part %1"},
        TextCase{330, M + "008000Extracting %1 as file %2" + M + "000000\r\n"},
        TextCase{331, "Processing file %1...\r\n"}, TextCase{332, "Continue processing  %1...\r\n"},
        TextCase{339,
                 "Unusually long lines detected. Attemping to restore missing End Of Lines.\r\n "},
        TextCase{400, "No error occurred"}, TextCase{405, "Access denied."},
        TextCase{414, "End of file reached."}, TextCase{416, "File Error: "}));

TEST(StringTable, FileCauseTextsAreThereForEveryCause) {
    // Every number from 400 through 414 must have a text, 414 included.
    for (int id = 400; id <= 414; ++id) EXPECT_FALSE(LoadString(id).empty()) << id;
}

TEST(StringTable, MarkersAreSingleBytesFollowedBySixDigits) {
    // A marker followed by anything but six hexadecimal digits would mean a
    // literal that swallowed or lost digits.
    for (const CStringEntry& entry : StringTableEntries()) {
        const std::string_view text = entry.strText;
        for (size_t pos = text.find('\xFD'); pos != std::string_view::npos;
             pos = text.find('\xFD', pos + 1)) {
            // At least six bytes must follow the marker. Being an ASSERT, a failure ends the test
            // before any reads past the text.
            ASSERT_LE(pos + 7, text.size()) << entry.nId;
            for (size_t i = pos + 1; i < pos + 7; ++i)
                EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(text[i]))) << entry.nId;
        }
    }
}

struct FormatCase {
    int id;
    std::string arg1;
    std::string arg2;
    std::string expected;
};

class StringTableFormat : public testing::TestWithParam<FormatCase> {};

// Each placeholder is replaced by its argument as given and never scanned again. Digits after a
// mark are not placeholders, a missing argument inserts nothing, and a text without placeholders
// comes back unchanged.
TEST_P(StringTableFormat, ReplacesPlaceholders) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatString(c.id, c.arg1, c.arg2), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StringTableFormat,
    testing::Values(
        // The marks around the placeholders survive, the digits after a
        // mark are never taken for a placeholder.
        FormatCase{300, "12", "/in/a.txt",
                   M + "800000*Error decoding line 12 of " + M + "000000/in/a.txt," + M + "800000"},
        FormatCase{330, "UUencoded data", "pic.jpg",
                   M + "008000Extracting UUencoded data as file pic.jpg" + M + "000000\r\n"},
        FormatCase{316, "3", "10", M + "800000 (Part 3 of 10 "},
        FormatCase{305, "1", "", "(1 more errors.)" + M + "000000\r\n"},
        // An argument holding a placeholder is inserted as it is.
        FormatCase{309, "%2", "%1",
                   "\tPossible missing End Of Line @ %2 of %1, correcting..." + M + "000000\r\n"},
        // Missing arguments leave nothing behind.
        FormatCase{333, "", "", "\tfound  ()\r\n"},
        FormatCase{339, "x", "y",
                   "Unusually long lines detected. Attemping to restore missing End Of "
                   "Lines.\r\n "}));

TEST(StringTable, DuplicatePartTextTakesItsWord) {
    // Text 336 takes a single argument, here the whole of text 337 or 338, which supplies the word
    // after "dropping".
    EXPECT_EQ(FormatString(336, LoadString(337)),
              "\tDuplicate part detected --dropping newer part.\r\n");
    EXPECT_EQ(FormatString(336, LoadString(338)),
              "\tDuplicate part detected --dropping existing part.\r\n");
}

}  // namespace
