// Lines written by real encoders (tests/fixtures/recognisers/make.sh): each
// encoder's data lines must be recognised as its encoding and as no rival
// that the classifier would prefer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/scan/ExactLine.h"
#include "core/scan/LineRecognisers.h"
#include "support/TempDir.h"

namespace {

using std::string;

// The lines of a fixture with their line ends; an empty list when missing.
std::vector<string> FixtureLines(const string& name) {
    const string text = ReadWholeFile(string(QDX_FIXTURES_DIR) + "/recognisers/" + name);
    std::vector<string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// The lines between a begin line and its end line (blank lines after it
// dropped).
std::vector<string> BodyLines(const string& name, const string& endLine) {
    std::vector<string> lines = FixtureLines(name);
    while (!lines.empty() && lines.back() == "\n") lines.pop_back();
    EXPECT_GE(lines.size(), 3u) << name;
    if (lines.size() < 3) return {};
    EXPECT_EQ(lines.front().rfind("begin", 0), 0u) << name;
    EXPECT_EQ(lines.back(), endLine) << name;
    return {lines.begin() + 1, lines.end() - 1};
}

int Classify(const string& s) {
    ExactLine l(s);
    return ClassifyDataLine(l.Data(), l.Length());
}

}  // namespace

TEST(LineRecognisersFixtureTest, SharutilsUULines) {
    const auto body = BodyLines("uu.txt", "end\n");
    ASSERT_GE(body.size(), 10u);
    for (const string& line : body) {
        ExactLine l(line);
        EXPECT_EQ(Classify(line), ENC_UU) << line;
        EXPECT_TRUE(IsUULine(l.Data(), l.Length(), true)) << line;
        EXPECT_EQ(IndentPrefixLength(l.Data(), l.Length()), 0) << line;
    }
    EXPECT_EQ(body.front()[0], 'M');
    EXPECT_EQ(body.back(), "`\n");
}

TEST(LineRecognisersFixtureTest, UuenviewXXLines) {
    const auto body = BodyLines("xx.txt", "end\n");
    ASSERT_GE(body.size(), 10u);
    for (const string& line : body) {
        ExactLine l(line);
        const int bits = Classify(line);
        EXPECT_TRUE(bits & ENC_XX) << line;
        EXPECT_FALSE(bits & ENC_UU) << line;
        EXPECT_TRUE(IsXXLine(l.Data(), l.Length())) << line;
    }
    // What the begin check sees first: a full line starting with "h" that
    // strict UU refuses.
    ExactLine first(body.front());
    EXPECT_EQ(body.front()[0], 'h');
    EXPECT_GT(first.Length(), 60);
    EXPECT_FALSE(IsUULine(first.Data(), first.Length(), true));
}

TEST(LineRecognisersFixtureTest, CoreutilsBase64Lines) {
    const auto lines = FixtureLines("base64.txt");
    ASSERT_GE(lines.size(), 10u);
    for (const string& line : lines) {
        ExactLine l(line);
        const int bits = Classify(line);
        EXPECT_TRUE(bits & ENC_BASE64) << line;
        EXPECT_FALSE(bits & (ENC_UU | ENC_BINHEX)) << line;
        EXPECT_TRUE(IsBase64Line(l.Data(), l.Length())) << line;
    }
    EXPECT_EQ(lines.front().size(), 77u);  // 76 characters and the line end
    EXPECT_NE(lines.back().find("=="), string::npos);
}

// begin-base64 data after a begin line: the begin check turns a UU record
// into Base64 when strict UU fails and the Base64 test passes.
TEST(LineRecognisersFixtureTest, SharutilsBeginBase64Lines) {
    const auto body = BodyLines("uu-base64.txt", "====\n");
    ASSERT_GE(body.size(), 10u);
    for (const string& line : body) {
        ExactLine l(line);
        EXPECT_TRUE(Classify(line) & ENC_BASE64) << line;
        EXPECT_FALSE(Classify(line) & ENC_UU) << line;
        EXPECT_TRUE(IsBase64Line(l.Data(), l.Length())) << line;
        EXPECT_FALSE(IsUULine(l.Data(), l.Length(), true)) << line;
    }
}

TEST(LineRecognisersFixtureTest, BinHexLinesAndHeaderName) {
    const auto lines = FixtureLines("binhex.hqx");
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0].rfind("(This file must be converted with BinHex 4.0)", 0), 0u);
    EXPECT_EQ(lines[1], "\n");
    const std::vector<string> data(lines.begin() + 2, lines.end());
    for (const string& line : data) {
        const int content = static_cast<int>(line.size()) - 1;
        ExactLine l(line);
        EXPECT_EQ(Classify(line), ENC_BINHEX) << line;
        EXPECT_TRUE(IsBinHexLine(l.Data(), content)) << line;
    }
    ExactLine last(data.back());
    EXPECT_EQ(LastNonSpace(last.Data(), last.Length()), ':');

    // The name holds a run of six "z" that the encoder wrote as a run.
    string first = data.front();
    first.resize(512);
    EXPECT_TRUE(BinHexHeaderName(first.data(), static_cast<int>(data.front().size()), 512));
    EXPECT_STREQ(first.c_str(), "Mac Fixture (zzzzzz).sit");
}

// A header too long for the first line: the first two data lines joined give
// the whole name, the first alone the part of it that it holds.
TEST(LineRecognisersFixtureTest, BinHexLongNameNeedsTwoLines) {
    const auto lines = FixtureLines("binhex-long-name.hqx");
    ASSERT_GE(lines.size(), 4u);
    const string line1 = lines[2].substr(0, lines[2].size() - 1);
    const string line2 = lines[3].substr(0, lines[3].size() - 1);
    const string fullName = "A Macintosh file name that is long enough for two lines.sea";

    string joined = line1 + line2;
    joined.resize(512);
    EXPECT_TRUE(BinHexHeaderName(joined.data(), static_cast<int>((line1 + line2).size()), 512));
    EXPECT_EQ(string(joined.c_str()), fullName);

    string alone = lines[2];
    alone.resize(512);
    EXPECT_TRUE(BinHexHeaderName(alone.data(), static_cast<int>(lines[2].size()), 512));
    // 63 characters give 47 bytes: the length and 46 name bytes, the last of
    // them a space that is trimmed.
    EXPECT_STREQ(alone.c_str(), "A Macintosh file name that is long enough for");
}
