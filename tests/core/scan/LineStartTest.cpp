// The first-byte lookup that lets the scanner skip keyword handlers: it must
// pass every line that begins with a handler's word, in every case the
// handler accepts, and stop the lines that make up most inputs.

#include "core/scan/LineStart.h"

#include <gtest/gtest.h>

#include <string>

#include "core/scan/HeaderLine.h"

namespace {

using namespace line_start;

uint8_t KindsOf(const std::string& line) {
    return KindsFor(line[0], line.size() > 1 ? line[1] : '\0');
}

TEST(LineStartTest, EveryWordPassesForItsKindInEveryCaseItsHandlerTakes) {
    for (const CWord& word : kWords) {
        std::string line(word.text);
        line += "rest\n";
        SCOPED_TRACE(line);
        EXPECT_TRUE(KindsOf(line) & word.kind);
        if (!word.ignoreCase) continue;
        std::string upper = line, lower = line;
        for (char& c : upper) c = static_cast<char>(UpperAscii(c));
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        EXPECT_TRUE(KindsOf(upper) & word.kind);
        EXPECT_TRUE(KindsOf(lower) & word.kind);
    }
}

TEST(LineStartTest, DataLinesAndProseMostlyPassNothing) {
    const struct {
        const char* line;
        uint8_t kinds;
    } cases[] = {
        {"M9V%N9\"!T97AT(&9I;&4@=VET:\n", 0},
        {"SGVsbG8gd29ybGQhIFRoaXMgaXMgYmFzZTY0\n", 0},
        {"=}+*lk!@\n", 0},
        {"\n", 0},
        {"the quick brown fox\n", 0},
        {"Subject: x\n", kKeyword},
        {"Mime-Version: 1.0\n", kMimeHeader},
        {"MIME-VERSION: 1.0\n", kMimeHeader},
        {"content-type: text/plain\n", kMimeHeader},
        {"--boundary\n", kDashes},
        {"From: a <b@c>\n", kFrom},
        {"x-face: abc\n", kFace},
        {"Date: Mon\n", kDate},
        {"section 1 of 2\n", kKeyword | kArticleOrSection},
        {"e\n", 0},
        {"end\n", kKeyword},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(KindsOf(c.line), c.kinds);
    }
}

TEST(LineStartTest, HeaderPairsAdmitEveryStrictHeaderLine) {
    // Lines the strict header test takes must start with an admitted pair;
    // lines with another pair it never takes.
    const char* headers[] = {
        "From someone@example.com Mon", "From: a", "subject: b", "X-Anything: y",
        "content-type: text/plain",     "Status:", "Face: abc"};
    for (const char* line : headers) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(IsHeaderLine(line, 0, true));
        EXPECT_TRUE(HeaderKeywordStartsWith(line[0], line[1]));
    }
    for (const char* line : {"M9V%N9\"!T97AT", "Zm9vYmFy: x", "hello: world"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(HeaderKeywordStartsWith(line[0], line[1]));
        EXPECT_FALSE(IsHeaderLine(line, 0, true));
    }
}

}  // namespace
