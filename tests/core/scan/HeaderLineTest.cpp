#include "core/scan/HeaderLine.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/io/TextChars.h"

namespace {

struct HeaderRow {
    const char* line;
    bool strict;    // expected in strict mode
    bool tolerant;  // expected in tolerant mode
};

// Every keyword kind: literal prefixes, the wildcard entries, the keyword
// without colon and the one without trailing space, the mailbox separator.
const HeaderRow kHeaderRows[] = {
    {"Subject: holiday pictures (1/3)\n", true, true},
    {"subject: lower-case names are found\n", true, true},
    {"SUBJECT: and upper-case ones\n", true, true},
    {"Subject:no space after the colon\n", false, false},
    {"Subject:\n", false, false},
    {"Unknown-Word: some value\n", false, true},
    {"X-Newsreader: any X- header counts\n", true, true},
    {"x-anything: lower-case X- too\n", true, true},
    {"X-No-Value:\n", false, false},
    {"Content-Type: text/plain; charset=us-ascii\n", true, true},
    {"content-transfer-encoding: base64\n", true, true},
    {"Content-Type:text/plain\n", false, false},
    {"NNTP-Posting-Host: news.example.org\n", true, true},
    {"Newsgroups: alt.binaries.test\n", true, true},
    {"Message-ID: <1@example.org>\n", true, true},
    {"Mime-Version: 1.0\n", true, true},
    {"Status: RO\n", true, true},
    {"Status:RO\n", true, true},  // no blank at all: the table decides
    // A keyword begins these lines, but their first blank is not the space
    // after a colon: no header.
    {"Status:RO and more\n", false, false},
    {"Status:\tRO\n", false, false},
    {"Content-Type x: y\n", false, false},
    {"X-Long Name: value\n", false, false},
    {"Xref: news.example.org alt.test:123\n", true, true},
    {"Xdisclaimer: none\n", true, true},
    {"User-Agent: tester/1.0\n", true, true},
    {"Abuse-Reports-To: abuse@example.org\n", true, true},
    {"To: someone@example.org\n", true, true},
    {"CC: someone@example.org\n", true, true},
    {"Zebra: not a keyword\n", false, true},
    // "Article " has no colon, so the blank after it is never ": ".
    {"Article 123 of alt.test\n", false, false},
    // The mailbox separator: "From ", an address and a date.
    {"From someone@example.org Sat Jan  3 01:05:34 1996\n", true, true},
    {"From @example.org\n", false, false},
    {"From someone@\n", false, false},
    {"From here to eternity\n", false, false},
    {"from someone@example.org Sat Jan  3 01:05:34 1996\n", false, false},
    {"From: Someone <someone@example.org>\n", true, true},
    // Not header lines at all.
    {" Subject: indented\n", false, false},
    {"\tSubject: indented by a tab\n", false, false},
    {"\n", false, false},
    {"", false, false},
    {"Hello world: it is text\n", false, false},
    {"M4V5S9&(\"2\"@\\VTT%N9&UE1$P\n", false, false},
    {"plain\n", false, false},
};

TEST(HeaderLineTest, StrictAndTolerantTable) {
    for (const HeaderRow& row : kHeaderRows) {
        const std::string line = row.line;
        EXPECT_EQ(IsHeaderLine(line.c_str(), 0, true), row.strict) << "strict: " << line;
        EXPECT_EQ(IsHeaderLine(line.c_str(), 0, false), row.tolerant) << "tolerant: " << line;
        EXPECT_EQ(IsHeaderLine(line, true), row.strict) << line;
    }
}

TEST(HeaderLineTest, LengthBoundsTheLine) {
    // Without the bytes after the length, "Subject: " is incomplete.
    const char line[] = "Subject: x";
    EXPECT_TRUE(IsHeaderLine(line, 9, true));
    EXPECT_FALSE(IsHeaderLine(line, 8, true));
    // A zero byte inside the given length is an ordinary byte.
    const std::string withZero("X-A: b\0c\n", 9);
    EXPECT_TRUE(IsHeaderLine(withZero.data(), static_cast<int>(withZero.size()), true));
    EXPECT_FALSE(IsHeaderLine(nullptr, 0, true));
    EXPECT_FALSE(IsHeaderLine(line, -1, true));
}

struct WildRow {
    const char* text;
    const char* pattern;
    bool ignoreCase;
    int result;
};

const WildRow kWildRows[] = {
    {"abc", "abc", false, 1},
    {"abc", "ABC", false, 0},
    {"abc", "ABC", true, 1},
    {"abc", "a?c", false, 1},
    {"abc", "a*", false, 1},
    {"abc", "*c", false, 1},
    {"abc", "a**c", false, 1},
    {"abc", "*", false, 1},
    {"", "*", false, 1},
    {"", "", false, 1},
    {"abc", "", false, 0},
    {"abcd", "abc", false, 0},
    {"ab", "abc", false, -1},
    {"ab", "ab?", false, -1},
    {"abc", "*x", false, -1},
    {"xa", "*x?b", false, -1},
    {"axbxc", "a*x*c", false, 1},
    {"a*c", "a/*c", false, 1},
    {"abc", "a/*c", false, 0},
    {"a?c", "a/?c", false, 1},
    {"abc", "a/?c", false, 0},
    {"A/b", "a//b", true, 1},
    {"a/", "a/", false, 1},  // a "/" at the pattern's end is itself
    {"aB", "a/b", true, 0},  // after "/" the byte compares exactly
    {"ab", "a/b", true, 1},
    {"photo01.JPG", "*.jpg", true, 1},
    {"photo01.JPG", "*.jpg", false, -1},
    {"Content-Type: text/plain", "Content-*: *", true, 1},
    {"Content-Type:text/plain", "Content-*: *", true, -1},
    {"someone@example.org date", "*?@?*", true, 1},
    {"@example.org", "*?@?*", true, -1},
    {"---- Original Message ----", "*--*Original Message*--*", true, 1},
    {"-----original message-----", "*--*Original Message*--*", true, 1},
    {"Original Message", "*--*Original Message*--*", true, -1},
};

TEST(HeaderLineTest, WildMatchTable) {
    for (const WildRow& row : kWildRows)
        EXPECT_EQ(WildMatch(row.text, row.pattern, row.ignoreCase), row.result)
            << row.text << " / " << row.pattern;
}

TEST(HeaderLineTest, WildMatchStaysFastOnManyStars) {
    // A pattern that makes a naive backtracking matcher take exponential time.
    std::string text(5000, 'a');
    std::string pattern;
    for (int i = 0; i < 200; ++i) pattern += "*a";
    pattern += "*b";
    EXPECT_EQ(WildMatch(text, pattern, false), -1);
    EXPECT_EQ(WildMatch(text + "b", pattern, false), 1);
    // A long pattern of stars does not nest calls.
    EXPECT_EQ(WildMatch(text, std::string(100000, '*'), false), 1);
}

TEST(HeaderLineTest, FindNoCase) {
    EXPECT_EQ(FindNoCase("Content-Type: text/plain; NAME=\"x\"", "name="), 26);
    EXPECT_EQ(FindNoCase("boundary=", "BOUNDARY="), 0);
    EXPECT_EQ(FindNoCase("filename=a", "name="), 4);
    EXPECT_EQ(FindNoCase("abc", "abcd"), -1);
    EXPECT_EQ(FindNoCase("abc", ""), -1);
    EXPECT_EQ(FindNoCase("aab", "ab"), 1);
    // Bytes above 0x7F are not folded.
    EXPECT_EQ(FindNoCase("\xe9t\xe9", "\xc9T"), -1);
    EXPECT_TRUE(StartsWithNoCase("mime-version: 1.0", "Mime-Version:"));
    EXPECT_FALSE(StartsWithNoCase("Mime", "Mime-Version:"));
}

TEST(HeaderLineTest, CaseTableFoldsOnlyAsciiLetters) {
    for (int c = 0; c < 256; ++c) {
        const int expected = c >= 'a' && c <= 'z' ? c - 32 : c;
        EXPECT_EQ(kUpperAscii[static_cast<size_t>(c)], expected) << c;
    }
}

TEST(HeaderLineTest, RandomBytesNeverCrash) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> len(0, 600);
    for (int round = 0; round < 3000; ++round) {
        std::string line(static_cast<size_t>(len(rng)), '\0');
        for (char& c : line) c = static_cast<char>(byte(rng));
        if (round % 3 == 0 && line.size() > 6) line.replace(0, 5, "From ");
        if (round % 3 == 1 && line.size() > 6) line.replace(0, 3, "X-a");
        const bool strict = IsHeaderLine(line, true);
        // Whatever the strict test accepts, the tolerant one accepts too.
        if (strict) {
            EXPECT_TRUE(IsHeaderLine(line, false));
        }
        const int wild = WildMatch(line, "*?@?*", true);
        EXPECT_EQ(wild == 1, line.size() >= 3 && line.find('@', 1) < line.size() - 1);
        const int found = FindNoCase(line, "name=");
        if (found >= 0) {
            EXPECT_TRUE(StartsWithNoCase(std::string_view(line).substr(found), "NAME="));
        }
    }
}

}  // namespace
