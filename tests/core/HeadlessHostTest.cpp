#include "core/HeadlessHost.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

const std::string M = "\xFD";
const std::string kReset = "\x1b[0m";
const std::string kRed = "\x1b[31m";
const std::string kGreen = "\x1b[32m";

struct AnsiCase {
    const char* name;
    std::string text;
    std::string ansi;   // on a terminal
    std::string plain;  // anywhere else
};

class HeadlessHostAnsi : public testing::TestWithParam<AnsiCase> {};

TEST_P(HeadlessHostAnsi, ConvertsMarks) {
    const AnsiCase& c = GetParam();
    EXPECT_EQ(ColourMarksToAnsi(c.text, true), c.ansi);
    EXPECT_EQ(ColourMarksToAnsi(c.text, false), c.plain);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeadlessHostAnsi,
    testing::Values(AnsiCase{"plain", "Processing file a...\r\n", "Processing file a...\r\n",
                             "Processing file a...\r\n"},
                    AnsiCase{"empty", "", "", ""},
                    AnsiCase{"errorLine", M + "800000*Error" + M + "000000 x\r\n",
                             kRed + "*Error" + kReset + " x\r\n", "*Error x\r\n"},
                    AnsiCase{"extractingLine", M + "008000Extracting" + M + "000000\r\n",
                             kGreen + "Extracting" + kReset + "\r\n", "Extracting\r\n"},
                    AnsiCase{"lowerCaseDigits", M + "00800a" + "g", kGreen + "g", "g"},
                    AnsiCase{"markAtEnd", "a" + M + "800000", "a" + kRed, "a"},
                    // A broken mark is text; its marker shows as the character it stands for.
                    AnsiCase{"brokenMarkFiveDigits", "a" + M + "80000",
                             "a\xC3\xBD"
                             "80000",
                             "a\xC3\xBD"
                             "80000"},
                    AnsiCase{"brokenMarkAlone", "a" + M, "a\xC3\xBD", "a\xC3\xBD"},
                    AnsiCase{"brokenAfterGoodMark", M + "800000x" + M + "0",
                             kRed + "x\xC3\xBD"
                                    "0",
                             "x\xC3\xBD"
                             "0"},
                    // Other colours take the nearest of the eight basic ones; black and
                    // near-black take the terminal's own colour.
                    AnsiCase{"brightRed", M + "FF0000r", kRed + "r", "r"},
                    AnsiCase{"brightGreen", M + "00ff00g", kGreen + "g", "g"},
                    AnsiCase{"yellow", M + "FFFF00y", "\x1b[33my", "y"},
                    AnsiCase{"blue", M + "0000FFb", "\x1b[34mb", "b"},
                    AnsiCase{"magenta", M + "C000C0m", "\x1b[35mm", "m"},
                    AnsiCase{"cyan", M + "00A0A0c", "\x1b[36mc", "c"},
                    AnsiCase{"white", M + "FFFFFFw", "\x1b[37mw", "w"},
                    AnsiCase{"lightGrey", M + "A0A0A0w", "\x1b[37mw", "w"},
                    AnsiCase{"nearBlack", M + "101010k", kReset + "k", "k"},
                    AnsiCase{"darkBlue", M + "000030k", kReset + "k", "k"}),
    [](const testing::TestParamInfo<AnsiCase>& info) { return std::string(info.param.name); });

TEST(HeadlessHost, TerminalGetsColoursAndTheKeptLogKeepsMarks) {
    std::ostringstream out;
    {
        CHeadlessHost host(&out, true);
        host.AppendLog(M + "800000bad" + M + "000000\r\n");
        EXPECT_EQ(host.LogText(), M + "800000bad" + M + "000000\r\n");
    }
    EXPECT_EQ(out.str(), kRed + "bad" + kReset + "\r\n");
}

TEST(HeadlessHost, OtherStreamsGetPlainText) {
    std::ostringstream out;
    {
        CHeadlessHost host(&out, false);
        host.AppendLog(M + "800000bad");
        host.AppendLog(" still\r\n");
    }
    EXPECT_EQ(out.str(), "bad still\r\n");
}

TEST(HeadlessHost, LeavesTheTerminalInItsOwnColour) {
    std::ostringstream out;
    {
        CHeadlessHost host(&out, true);
        host.AppendLog(M + "800000a");
        host.AppendLog("b");
    }
    EXPECT_EQ(out.str(), kRed + "a" + "b" + kReset);

    std::ostringstream back;
    {
        CHeadlessHost host(&back, true);
        host.AppendLog(M + "800000a" + M + "000000");
    }
    EXPECT_EQ(back.str(), kRed + "a" + kReset);
}

TEST(HeadlessHost, CountsBeepsAndAnswersPrompts) {
    CHeadlessHost host;
    host.Beep();
    host.Beep();
    EXPECT_EQ(host.BeepCount(), 2);
    EXPECT_TRUE(host.AskFileErrorOkCancel("one"));
    host.m_bFileErrorOk = false;
    EXPECT_FALSE(host.AskFileErrorOkCancel("two"));
    ASSERT_EQ(host.FileErrorPrompts().size(), 2u);
    EXPECT_EQ(host.FileErrorPrompts()[1], "two");
}

TEST(HeadlessHost, ClockCanBeReplaced) {
    CHeadlessHost host;
    const int64_t real = host.NowSeconds();
    host.m_clock = [] { return int64_t{42}; };
    EXPECT_EQ(host.NowSeconds(), 42);
    host.m_clock = nullptr;
    EXPECT_GE(host.NowSeconds(), real);
}

}  // namespace
