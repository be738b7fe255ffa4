#include "core/scan/Subject.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

struct CounterRow {
    const char* text;
    const char* pattern;
    int excludeStart;
    int excludeLength;
    bool found;
    int first;
    int second;
    int start;
    int end;
};

const CounterRow kCounterRows[] = {
    // Brackets: "(" and ")" take the three kinds, "<" and ">" angles too.
    {"photo.jpg (2/3)", "(#/#)", -1, 0, true, 2, 3, 10, 15},
    {"photo.jpg [2/3]", "(#/#)", -1, 0, true, 2, 3, 10, 15},
    {"photo.jpg {2/3}", "(#/#)", -1, 0, true, 2, 3, 10, 15},
    {"photo.jpg <2/3>", "(#/#)", -1, 0, false, -1, -1, -1, -1},
    {"photo.jpg <2/3>", "<#/#>", -1, 0, true, 2, 3, 10, 15},
    {"photo.jpg (2/3]", "<#/#>", -1, 0, true, 2, 3, 10, 15},
    {"x ( 2 / 13 )", "(#/#)", -1, 0, true, 2, 13, 2, 12},
    // The last occurrence wins.
    {"a (1/2) b (3/4)", "(#/#)", -1, 0, true, 3, 4, 10, 15},
    // "#" takes the spaces around its number, unless a space follows it in
    // the pattern.
    {"Holiday - part 2 of 5", "part#of#", -1, 0, true, 2, 5, 10, 21},
    {"PART2OF5", "part#of#", -1, 0, true, 2, 5, 0, 8},
    {"2of5", "#of#", -1, 0, true, 2, 5, 0, 4},
    {"file 12of15", "#of#", -1, 0, true, 12, 15, 5, 11},  // never inside a number
    {"part 3/7", "part #/#", -1, 0, true, 3, 7, 0, 8},
    {"part7", "part#", -1, 0, true, 7, -1, 0, 5},
    {"part", "part#", -1, 0, false, -1, -1, -1, -1},
    {"partx7", "part#", -1, 0, false, -1, -1, -1, -1},
    {"x_1/2_y", "_#/#_", -1, 0, true, 1, 2, 1, 6},
    {"x 12/25/99", "#/#", -1, 0, true, 25, 99, 5, 10},
    {" 12/25/99", " #/#/", -1, 0, true, 12, 25, 0, 7},
    {"3/4/", " #/#/", -1, 0, false, -1, -1, -1, -1},
    {"a 1-5", " #-#", -1, 0, true, 1, 5, 1, 5},
    {"file 2 of 5", "# of #", -1, 0, true, 2, 5, 5, 11},
    {"1 2 of 3", "# of #", -1, 0, true, 2, 3, 2, 8},
    {"a / b", "#/#", -1, 0, false, -1, -1, -1, -1},
    {"12345678901234567890/5", "#/#", -1, 0, true, 2147483647, 5, 0, 22},
    // "?" is any byte; a pattern without "#" is found as it stands.
    {"abc xyz", "X?Z", -1, 0, true, -1, -1, 4, 7},
    // The excluded range: no match may start or run in it (both ends count).
    {"a 1/2 b", "#/#", 2, 2, false, -1, -1, -1, -1},
    {"a 1/2 b", "#/#", 4, 1, false, -1, -1, -1, -1},
    {"a 1/2 b", "#/#", 5, 1, true, 1, 2, 2, 5},  // but stop at the range
    {"a 1/2 b", "#/#", 4, 0, true, 1, 2, 2, 6},  // trailing spaces go with "#"
    {"a 1/2 b", "#/#", -3, 10, true, 1, 2, 2, 6},
    {"x 1/2 3/4", "#/#", 6, 2, true, 1, 2, 2, 6},
    {"x 1/23/4", "#/#", 4, 3, false, -1, -1, -1, -1},  // digits may not enter
    {"x 1/2    3/4", "#/#", 6, 1, true, 3, 4, 9, 12},
    // Nothing to search.
    {"", "#/#", -1, 0, false, -1, -1, -1, -1},
    {"abc", "", -1, 0, false, -1, -1, -1, -1},
};

TEST(SubjectTest, MatchCounterTable) {
    for (const CounterRow& row : kCounterRows) {
        CCounterMatch m;
        const bool found =
            MatchCounter(row.text, row.pattern, m, row.excludeStart, row.excludeLength);
        SCOPED_TRACE(std::string(row.text) + " / " + row.pattern);
        EXPECT_EQ(found, row.found);
        EXPECT_EQ(m.m_nFirst, row.first);
        EXPECT_EQ(m.m_nSecond, row.second);
        EXPECT_EQ(m.m_nStart, row.start);
        EXPECT_EQ(m.m_nEnd, row.end);
    }
}

struct SubjectRow {
    const char* subject;
    bool usable;
    int part;
    int total;
    const char* base;
    const char* rest;
    bool twoCounters;
};

const SubjectRow kSubjectRows[] = {
    // A word name is the base subject.
    {" photo.jpg (2/3)\n", true, 2, 3, "photo.jpg", "photo.jpg ", 0},
    // The text before the counter, trailing space removed.
    {" Holiday pictures - part 2 of 5", true, 2, 5, "Holiday pictures -", "Holiday pictures - ", 0},
    // A counter inside the quoted name is not taken; one outside is.
    {" 3/4 \"my 1/2 file.zip\"", true, 3, 4, "my 1/2 file.zip", "\"my 1/2 file.zip\"", 0},
    // A bare counter right before a word name is kept.
    {" 01/10 photo.jpg", true, 1, 10, "photo.jpg", " photo.jpg", 0},
    // The only counter inside the quoted name: the name is analysed alone.
    {" \"pics.zip 1/3\"", true, 1, 3, "pics.zip ", "\"pics.zip \"", 0},
    // The round-bracket counter first; a date alone counts, a date with a
    // trailing slash does not.
    {" 12/25/99 party (1/4)", true, 1, 4, "12/25/99 party", "12/25/99 party ", 0},
    {" Party on 12/25/99", true, 25, 99, "Party on 12/", "Party on 12/", 0},
    {" Photos 3/4/ taken", false, -1, -1, "Photos 3/4/ taken", "Photos 3/4/ taken", 0},
    // Usable: the total not 0, the part at most the total + 1.
    {" file (0/4)", true, 0, 4, "file", "file ", 0},
    {" file (5/4)", true, 5, 4, "file", "file ", 0},
    {" file (6/4)", false, -1, -1, "file", "file ", 0},
    {" file (1/0)", false, -1, -1, "file", "file ", 0},
    {" part7", false, -1, -1, "", "", 0},
    {" part0", true, 0, -1, "", "", 0},
    // A first word starting with V goes from the base subject.
    {" Vacation pics (1/2)", true, 1, 2, "pics", "Vacation pics ", 0},
    {" Vacation (1/2)", true, 1, 2, "Vacation", "Vacation ", 0},
    // A version word leaves the rest.
    {" V2: stuff (1/3)", true, 1, 3, "stuff", "stuff ", 0},
    // Prefixes: the name search ignores them, the counter search does not.
    {" Re: file.zip (1/2)", true, 1, 2, "file.zip", "Re: file.zip ", 0},
    {" repost: stuff.rar [3/9]", true, 3, 9, "stuff.rar", "repost: stuff.rar ", 0},
    {" - - archive.7z (2/2)", true, 2, 2, "archive.7z", "archive.7z ", 0},
    // Two counters: the round-bracket one wins.
    {" (2/5) name.zip <3/12>", true, 2, 5, "name.zip", " name.zip <3/12>", 1},
    {" [2/5] name.zip <3/12>", true, 2, 5, "name.zip", " name.zip <3/12>", 1},
    {" (2/5) name.zip <2/5>", true, 2, 5, "name.zip", " name.zip <2/5>", 0},
    {" name.zip <3/12>", true, 3, 12, "name.zip", "name.zip ", 0},
    // The other patterns, in their order.
    {" file 3of12 here", true, 3, 12, "file", "file here", 0},
    {" part 4/9 of stuff", true, 4, 9, "of stuff", "of stuff", 0},
    {" _1/2_ stuff", true, 1, 2, "stuff", " stuff", 0},
    {" Report 1-3", true, 1, 3, "Report", "Report", 0},
    {" (1/2)", true, 1, 2, "", "", 0},
    // A typical posting: quoted name with two dots and a counter after it.
    {" [01/10] - \"archive.part01.rar\" yEnc (1/50)", true, 1, 50, "archive.part01.rar",
     "[01/10] - \"archive.part01.rar\" yEnc ", 0},
    // Web addresses are not names.
    {" see http://www.example.com (1/2)", true, 1, 2, "see http://www.example.com",
     "see http://www.example.com ", 0},
    {" pic1of2.jpg", false, -1, -1, "pic1of2.jpg", "pic1of2.jpg", 0},  // a name protects itself
    // Encoded words are analysed decoded.
    {" =?utf-8?Q?photo.jpg_(1/2)?=", true, 1, 2, "photo.jpg", "photo.jpg ", 0},
    {"", false, -1, -1, "", "", 0},
};

TEST(SubjectTest, AnalyseSubjectTable) {
    for (const SubjectRow& row : kSubjectRows) {
        CSubjectInfo info;
        SCOPED_TRACE(row.subject);
        EXPECT_EQ(AnalyseSubject(row.subject, info), row.usable);
        EXPECT_EQ(info.m_nPart, row.part);
        EXPECT_EQ(info.m_nTotal, row.total);
        EXPECT_EQ(info.m_strBase, row.base);
        EXPECT_EQ(info.m_strRest, row.rest);
        EXPECT_EQ(info.m_bTwoCounters, row.twoCounters);
    }
}

TEST(SubjectTest, LongSubjectsAreBounded) {
    CSubjectInfo info;
    const std::string words(300, 'w');
    EXPECT_TRUE(AnalyseSubject(" " + words + " (1/2)", info));
    EXPECT_EQ(info.m_strBase, words.substr(0, kMaxSubjectText));
    EXPECT_EQ(info.m_strRest, "");  // no rest for a subject of 255 bytes or more
    // The cut never splits a UTF-8 character.
    std::string accented;
    for (int i = 0; i < 200; ++i) accented += "\xc3\xa9";
    EXPECT_TRUE(AnalyseSubject(" " + accented + " (1/2)", info));
    EXPECT_EQ(info.m_strBase, accented.substr(0, 254));
}

struct GroupRow {
    const char* rest;
    bool found;
    int group;
    int total;
};

const GroupRow kGroupRows[] = {
    {"[2/5] holiday", true, 2, 5},        {"holiday file 2 of 5 ", true, 2, 5},
    {"holiday file3of5", true, 3, 5},     {"holiday file 3/5", true, 3, 5},
    {"holiday 3 of 4 files", true, 3, 4}, {"file 600 of 900", true, -1, -1},  // above 499: unknown
    {"holiday", false, -1, -1},           {"", false, -1, -1},
};

TEST(SubjectTest, GroupCounters) {
    for (const GroupRow& row : kGroupRows) {
        int group = 7;
        int total = 7;
        SCOPED_TRACE(row.rest);
        EXPECT_EQ(FindGroupCounter(row.rest, group, total), row.found);
        EXPECT_EQ(group, row.group);
        EXPECT_EQ(total, row.total);
    }
}

// Big and hostile subjects: runs of digits and spaces, brackets, quotes,
// prefixes, encoded words that never close.
TEST(SubjectTest, HostileSubjectsStayBounded) {
    std::vector<std::string> subjects;
    std::string digits;
    for (int i = 0; i < 50000; ++i) digits += "1 ";
    subjects.push_back(digits);
    subjects.push_back(std::string(100000, ' ') + "1/2x");
    subjects.push_back(std::string(100000, '('));
    subjects.push_back(std::string(100000, '"'));
    subjects.push_back("\"" + std::string(100000, '.') + "\"");
    subjects.push_back(std::string(100000, '1'));
    std::string parts;
    for (int i = 0; i < 20000; ++i) parts += "part ";
    subjects.push_back(parts);
    std::string names;
    for (int i = 0; i < 10000; ++i) names += "a.b.c.d ";
    subjects.push_back(names);
    std::string words;
    for (int i = 0; i < 7000; ++i) words += "=?utf-8?Q?x";
    subjects.push_back(words);
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string noise(100000, '\0');
    for (char& c : noise) c = static_cast<char>(byte(rng));
    subjects.push_back(noise);
    for (const std::string& subject : subjects) {
        CSubjectInfo info;
        const bool usable = AnalyseSubject(subject, info);
        EXPECT_LE(info.m_strBase.size(), kMaxSubjectText);
        EXPECT_LE(info.m_strRest.size(), kMaxSubjectText);
        if (usable) {
            EXPECT_NE(info.m_nPart, -1);
        }
        CCounterMatch m;
        if (MatchCounter(subject, "#/#", m)) {
            EXPECT_LT(m.m_nStart, m.m_nEnd);
            EXPECT_LE(static_cast<size_t>(m.m_nEnd), subject.size());
        }
    }
}

TEST(SubjectTest, RandomSubjectsKeepTheirPromises) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::string pieces[] = {
        "(",    ")",   "[",      "<",          ">",  "/",        "1",   "23",
        " ",    "of",  "part",   "\"",         ".",  "file.zip", "_",   "-",
        "V2: ", "Re:", "repost", "=?utf-8?Q?", "?=", "http://",  "www."};
    std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
    for (int round = 0; round < 5000; ++round) {
        std::string subject;
        for (int i = 0; i < round % 40; ++i) {
            if (byte(rng) < 200)
                subject += pieces[pick(rng)];
            else
                subject += static_cast<char>(byte(rng));
        }
        CSubjectInfo info;
        SCOPED_TRACE(subject);
        if (AnalyseSubject(subject, info)) {
            EXPECT_NE(info.m_nTotal, 0);
            EXPECT_NE(info.m_nPart, -1);
            EXPECT_LE(static_cast<long long>(info.m_nPart), info.m_nTotal + 1LL);
        } else {
            EXPECT_EQ(info.m_nPart, -1);
            EXPECT_EQ(info.m_nTotal, -1);
        }
    }
}

}  // namespace
