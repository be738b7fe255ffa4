// Renaming several outputs through wildcard patterns: the proposed "From"
// pattern, the wildcards both patterns must share, and the new names.

#include "core/catalogue/WildcardRename.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PatternCase {
    std::vector<std::string> names;
    const char* expected;
};

TEST(CommonNamePatternTest, DifferencesBecomeWildcards) {
    const PatternCase cases[] = {
        {{"pic01.jpg", "pic02.jpg", "pic10.jpg"}, "pic??.jpg"},
        {{"PIC01.JPG", "pic02.jpg"}, "PIC0?.JPG"},  // case does not count as a difference
        {{"alone.txt"}, "alone.txt"},
        {{"holiday.jpg", "holidays.jpg"}, "holiday*.jpg"},
        {{"holidays.jpg", "holiday.jpg"}, "holiday*.jpg"},
        {{"holidays.jpg", "holiday.jpg", "holidayss.jpg"}, "holiday*.jpg"},
        {{"abcdefgh.txt", "abcwxyzh.txt"}, "abc*h.txt"},  // four "?" in a row
        {{"abcdefgh.txt", "abcxyzgh.txt"}, "abc???gh.txt"},
        {{"delta.bin", "epsilon.bin"}, "*.bin"},
        {{"a.jpeg", "b.jpg"}, "?.jp?*"},
        {{"a.jpg", "b.jpeg"}, "?.jp?*"},
        {{"readme", "notes"}, "*."},
        {{"archive.r00", "archive.r01", "archive.rar"}, "archive.r??"},
    };
    for (const PatternCase& c : cases) {
        std::string shown;
        for (const std::string& name : c.names) shown += name + " ";
        EXPECT_EQ(CommonNamePattern(c.names), c.expected) << shown;
    }
    EXPECT_EQ(CommonNamePattern({}), "");
}

TEST(WildcardSequenceTest, WildcardsInOrderQuotedOnesLeftOut) {
    EXPECT_EQ(WildcardSequence("pic??.jpg"), "??");
    EXPECT_EQ(WildcardSequence("img*.jpg"), "*");
    EXPECT_EQ(WildcardSequence("a*b?c\\d"), "*?\\");
    EXPECT_EQ(WildcardSequence("a/*b/?"), "");
    EXPECT_EQ(WildcardSequence("plain.txt"), "");
}

struct RenameCase {
    const char* name;
    const char* from;
    const char* to;
    const char* expected;  // nullptr: no match
};

TEST(WildcardRenameTest, WildcardsOfToTakeWhatFromMatched) {
    const RenameCase cases[] = {
        {"pic01.jpg", "pic??.jpg", "img??.jpg", "img01.jpg"},
        {"pic10.jpg", "pic??.jpg", "img??.jpg", "img10.jpg"},
        {"PIC02.JPG", "pic??.jpg", "img??.jpg", "img02.jpg"},  // matched ignoring case
        {"photo.jpg", "pic??.jpg", "img??.jpg", nullptr},
        {"pic1.jpg", "pic??.jpg", "img??.jpg", nullptr},
        {"holidays.jpg", "holiday*.jpg", "trip*.jpg", "trips.jpg"},
        {"holiday.jpg", "holiday*.jpg", "trip*.jpg", "trip.jpg"},
        {"readme", "*.", "*.txt", "readme.txt"},             // a dot is added before matching
        {"a.b.c", "*.*", "*-x.*", "a.b-x.c"},                // the first star takes most
        {"ab12cd.dat", "ab*cd.*", "*-*.bin", "12-dat.bin"},  // the order of the stars counts
        {"a*b.txt", "a/*b.txt", "c/*d.txt", "c*d.txt"},      // quoted stars are characters
        {"a?b.txt", "a/*b.txt", "c.txt", nullptr},
        {"x\\y.txt", "x\\y.txt", "z\\w.txt", "z\\w.txt"},  // a backslash stands for itself
    };
    for (const RenameCase& c : cases) {
        const auto renamed = WildcardRename(c.name, c.from, c.to);
        if (!c.expected)
            EXPECT_FALSE(renamed.has_value()) << c.name << " " << c.from;
        else
            EXPECT_EQ(renamed.value_or("(no match)"), c.expected) << c.name << " " << c.from;
    }
}

}  // namespace
