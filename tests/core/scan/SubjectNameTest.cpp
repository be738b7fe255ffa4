// Names made from subjects by the rules of "Rename from Subject": the range,
// the brackets and characters, "yEnc", trailing sizes, the file name taken
// out or added, the pattern, the blanks, and the final cleaning.

#include "core/scan/SubjectName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the range table: the range as typed, and what it leaves of the fixed 25-character
// subject below.
struct RangeCase {
    const char* range;
    const char* expected;
};

TEST(SubjectRangeTest, ItemsKeepTheirPositionsInOrder) {
    // 25 characters: positions 1 to 25.
    const std::string subject = "abcdefghijklmnopqrstuvwxy";
    // A worked row: "3-6,10-12" keeps positions 3 to 5 ("cde") and then 10 to 11 ("jk"), because
    // the end of an item is not kept itself; an item without an end, as in "24-", runs through 25
    // and gives "xy".
    const RangeCase cases[] = {
        {"", "abcdefghijklmnopqrstuvwxy"},
        {" 1 ", "abcdefghijklmnopqrstuvwxy"},
        {"1-10,20-", "abcdefghituvwxy"},  // 1 to 9, then 20 to 25
        {" 1 - 10 , 20 - ", "abcdefghituvwxy"},
        {"5", "efghijklmnopqrstuvwxy"},
        {"3-6", "cde"},
        {"3-6,10-12", "cdejk"},
        {"3-6,7", "cdeghijklmnopqrstuvwxy"},  // a single number from the end on
        {"3-6,5", "cde"},                     // one before the end (6) is left out
        {"3-6,4-8", "cdedefg"},               // ends after the first: kept
        {"3-6,2-4", "cde"},                   // ends before the first's end: left out
        {"20-99", "tuvwx"},                   // an end past the subject counts as 25
        {"24-", "xy"},
        {"25", "abcdefghijklmnopqrstuvwxy"},   // the last position alone gives nothing
        {"30-", "abcdefghijklmnopqrstuvwxy"},  // past the end: the whole subject
        {"6-3", "abcdefghijklmnopqrstuvwxy"},  // an empty range
        {"2-4x,10-", "bc"},                    // parsing stops at "x"
        {"x", "abcdefghijklmnopqrstuvwxy"},
    };
    // The range goes into the failure message, so the failing row can be found among rows that
    // give the same expected text.
    for (const RangeCase& c : cases)
        EXPECT_EQ(SubjectRange(subject, c.range), c.expected) << "'" << c.range << "'";
}

// One row of the rename table: the subject, the file name of the part, the rules ticked, and the
// name that must come out; `why` labels a failure.
struct NameCase {
    const char* why;
    const char* subject;
    const char* fileName;
    CSubjectNameRules rules;
    const char* expected;
};

// Builds rules from pointers to bool members: each listed flag is set true and every other flag
// keeps its default-constructed value, so one helper serves any mix of check boxes.
CSubjectNameRules Rules(std::initializer_list<bool CSubjectNameRules::*> on,
                        std::string removeChars = {}, std::string pattern = {},
                        std::string range = {}) {
    CSubjectNameRules rules;
    // `rules.*flag` reaches the member named by the pointer on this object; an empty list ticks
    // nothing.
    for (bool CSubjectNameRules::*flag : on) rules.*flag = true;
    rules.strRemoveChars = std::move(removeChars);
    rules.strRemovePattern = std::move(pattern);
    rules.strRange = std::move(range);
    return rules;
}

using R = CSubjectNameRules;

TEST(SubjectToNameTest, EachRuleAsTheRenameDialogAppliesIt) {
    // With no rule ticked only the cleaning runs: in `pics: "beach" <1/2> a|b` the colon, quotes,
    // angle brackets, slash and bar go and the blanks stay, which gives "pics beach 12 ab".
    const NameCase cases[] = {
        {"nothing ticked: illegal characters only",
         "pics: \"beach\" <1/2> a|b",
         "x.jpg",
         {},
         "pics beach 12 ab"},
        {"round brackets take the counter", "holiday pictures (3/12) beach.jpg", "x.jpg",
         Rules({&R::bRoundBrackets}), "holiday pictures  beach.jpg"},
        {"and multiple spaces close the gap", "holiday pictures (3/12) beach.jpg", "x.jpg",
         Rules({&R::bRoundBrackets, &R::bMultipleSpaces}), "holiday pictures beach.jpg"},
        {"nested brackets of enabled kinds go as a whole", "[a (b [c] d) e] keep", "x",
         Rules({&R::bSquareBrackets, &R::bRoundBrackets}), "keep"},
        {"a kind not enabled stays inside", "[a (b) c] keep (d)", "x", Rules({&R::bRoundBrackets}),
         "[a  c] keep"},
        {"a closing bracket outside is a character", "text] more", "x",
         Rules({&R::bSquareBrackets}), "text] more"},
        {"angle brackets", "<alt.binaries> sunset.jpg", "x", Rules({&R::bAngleBrackets}),
         "sunset.jpg"},
        {"curly brackets", "{tag}sunset.jpg", "x", Rules({&R::bCurlyBrackets}), "sunset.jpg"},
        {"characters to remove", "a-b_c-d", "x", Rules({}, "-_"), "abcd"},
        {"a character to remove is a whole UTF-8 character", "caf\xc3\xa9 \xe2\x80\x93 bar", "x",
         Rules({&R::bMultipleSpaces}, "\xe2\x80\x93"), "caf\xc3\xa9 bar"},
        {"yEnc goes once, in any case", "YENC sunset.jpg yenc", "x", {}, "sunset.jpg yenc"},
        {"trailing size in KB", "holiday pictures 123.4 KB", "x", Rules({&R::bTrailingDigits}),
         "holiday pictures"},
        {"trailing size in bytes", "song 4096 bytes", "x", Rules({&R::bTrailingDigits}), "song"},
        {"trailing size in Kbytes", "song 40 Kbytes", "x", Rules({&R::bTrailingDigits}), "song"},
        {"trailing k", "song 40 k", "x", Rules({&R::bTrailingDigits}), "song"},
        {"a trailing number", "holiday part 12", "x", Rules({&R::bTrailingDigits}), "holiday part"},
        {"digits without a blank before them stay", "holiday12", "x", Rules({&R::bTrailingDigits}),
         "holiday12"},
        {"not ticked, the size stays", "holiday 12 KB", "x", {}, "holiday 12 KB"},
        {"remove the file name", "beach.jpg sunset beach.jpg", "beach.jpg",
         Rules({&R::bRemoveFileName, &R::bMultipleSpaces}), "sunset"},
        {"append the file name when absent", "summer holiday", "beach.jpg",
         Rules({&R::bAppendFileName}), "summer holiday_beach.jpg"},
        {"not when the subject holds it", "summer beach.jpg", "beach.jpg",
         Rules({&R::bAppendFileName}), "summer beach.jpg"},
        {"the name compares byte for byte", "summer BEACH.JPG", "beach.jpg",
         Rules({&R::bAppendFileName}), "summer BEACH.JPG_beach.jpg"},
        {"a pattern's last match is cut out", "album part 3 of 5 cover part 4 of 5", "x",
         Rules({&R::bMultipleSpaces}, {}, "part # of #"), "album part 3 of 5 cover"},
        {"brackets in a pattern", "album [03 of 12] cover.jpg", "x",
         Rules({&R::bMultipleSpaces}, {}, "<# of #>"), "album cover.jpg"},
        {"a pattern that does not match changes nothing", "album cover", "x", Rules({}, {}, "#/#"),
         "album cover"},
        {"the range comes first", "[tag] 0123 sunset.jpg", "x",
         Rules({&R::bSquareBrackets}, {}, {}, "12-"), "sunset.jpg"},
        {"nothing left gives the fallback name", "(1/2)", "x", Rules({&R::bRoundBrackets}),
         "file01"},
        {"a percent escape is expanded", "my%20holiday.jpg", "x", {}, "my holiday.jpg"},
    };
    // One default-constructed settings object serves every row, so no row here depends on a
    // setting; the next test changes one.
    const CCatalogueSettings settings;
    // `why` goes into the failure message, because several rows share the same subject.
    for (const NameCase& c : cases)
        EXPECT_EQ(SubjectToName(c.subject, c.fileName, c.rules, settings), c.expected) << c.why;
}

// With m_bForce8 set, the blanks go first: "yEnc song 123" becomes "song123", and 123 then has no
// blank before it, so it stays, as "holiday12" does in the table.
TEST(SubjectToNameTest, WithShortNamesBlanksGoBeforeTheTrailingDigitsAreLookedFor) {
    CCatalogueSettings settings;
    settings.m_bForce8 = true;
    const CSubjectNameRules rules = Rules({&R::bTrailingDigits});
    // "yEnc" makes the name clean at once: without blanks, 123 is no
    // trailing number of its own any more.
    EXPECT_EQ(SubjectToName("yEnc song 123", "x", rules, settings), "song123");
    // The same rule with default settings and no "yEnc": the blank is still in place when the
    // digits are looked for, so "123" is cut.
    EXPECT_EQ(SubjectToName("song 123", "x", rules, {}), "song");
}

// The example of the help page on Rename from Subject.
TEST(SubjectToNameTest, TheHelpPagesExampleHolds) {
    const char* subject = "[Holiday] Beach at dawn (3/12) - file01.jpg yEnc (1234 KB)";
    // The rules tick square and round brackets, removing the file name and closing spaces, and
    // they list "-" to remove. "[Holiday]", "(3/12)" and "(1234 KB)" go as brackets, "yEnc" and
    // "file01.jpg" go, and the blanks close, which leaves "Beach at dawn".
    CSubjectNameRules rules = Rules(
        {&R::bSquareBrackets, &R::bRoundBrackets, &R::bRemoveFileName, &R::bMultipleSpaces}, "-");
    EXPECT_EQ(SubjectToName(subject, "file01.jpg", rules, {}), "Beach at dawn");
    // Append instead of remove: the subject already holds "file01.jpg", so nothing is appended
    // with "_" and the name stays in its place.
    rules.bRemoveFileName = false;
    rules.bAppendFileName = true;
    EXPECT_EQ(SubjectToName(subject, "file01.jpg", rules, {}), "Beach at dawn file01.jpg");
}

}  // namespace
