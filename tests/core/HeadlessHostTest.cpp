/*
 * Checks how CHeadlessHost shows and keeps log text. A colour mark is the byte M followed by six
 * hexadecimal digits. ColourMarksToAnsi turns each mark into an ANSI escape for a terminal and
 * drops it for any other stream, while LogText keeps the appended text byte for byte. The host
 * sends each finished line to the log stream or the error stream, ending it with a bare LF, and
 * applies filters and path aliases on the way. Every host writes into an ostringstream, and the
 * output is read only after the host's scope closes, once any unfinished line and a closing reset
 * have been written.
 */
#include "core/HeadlessHost.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The marker byte. Only M followed by exactly six hexadecimal digits, of either case, counts as a
// mark; anything shorter stays as text.
const std::string M = "\xFD";
const std::string kReset = "\x1b[0m";
const std::string kRed = "\x1b[31m";
const std::string kGreen = "\x1b[32m";

// One input with two expectations: the output for a terminal (second argument true) and the output
// for any other stream (false).
struct AnsiCase {
    const char* name;
    std::string text;
    std::string ansi;   // on a terminal
    std::string plain;  // anywhere else
};

class HeadlessHostAnsi : public testing::TestWithParam<AnsiCase> {};

// Both conversions run on the same text. The plain form drops every valid mark, but a broken mark
// shows as the same two bytes in both forms.
TEST_P(HeadlessHostAnsi, ConvertsMarks) {
    const AnsiCase& c = GetParam();
    EXPECT_EQ(ColourMarksToAnsi(c.text, true), c.ansi);
    EXPECT_EQ(ColourMarksToAnsi(c.text, false), c.plain);
}

// The final lambda names each instance after its name field, so a failure reports which case
// broke.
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

// Traces one red error line. LogText still holds both marks and the CRLF, while the terminal gets
// kRed, the text, kReset and a single LF.
TEST(HeadlessHost, TerminalGetsColoursAndTheKeptLogKeepsMarks) {
    std::ostringstream out;
    {
        CHeadlessHost host(&out, true);
        host.AppendLog(M + "800000bad" + M + "000000\r\n");
        EXPECT_EQ(host.LogText(), M + "800000bad" + M + "000000\r\n");
    }
    EXPECT_EQ(out.str(), kRed + "bad" + kReset + "\n");
}

// A colour set in one append still applies to text from later appends. The line is written only
// once its end arrives, with no escapes because the stream is not a terminal.
TEST(HeadlessHost, OtherStreamsGetPlainText) {
    std::ostringstream out;
    {
        CHeadlessHost host(&out, false);
        host.AppendLog(M + "800000bad");
        host.AppendLog(" still\r\n");
    }
    EXPECT_EQ(out.str(), "bad still\n");
}

// A colour still set when the host is destroyed is reset then. When the text already ends with the
// black mark, exactly one reset is written, not a second one at destruction.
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

// Which stream each kind of log line reaches, and how.
TEST(HeadlessHost, ErrorLinesGoToTheErrorStreamEveryLineEndsInLf) {
    struct Case {
        const char* label;
        std::string text;  // as the engine appends it
        std::string out;   // written to the log stream
        std::string err;   // written to the error stream
    } cases[] = {
        {"plain", "Extracting x\r\n", "Extracting x\n", ""},
        {"plainLf", "one\ntwo\n", "one\ntwo\n", ""},
        {"fileError", "\t***File Error: /x: No space\r\n", "", "\t***File Error: /x: No space\n"},
        {"red", M + "800000*Error decoding line 3" + M + "000000\r\n", "",
         "*Error decoding line 3\n"},
        {"redMarkWithoutText", "ok" + M + "800000" + M + "000000\r\n", "ok\n", ""},
        {"missingParts", "\tMissing Parts: 2\r\n", "", "\tMissing Parts: 2\n"},
        {"binHexCrc", "\tInvalid CRC, file corrupt!" + M + "000000\r\n", "",
         "\tInvalid CRC, file corrupt!\n"},
        {"mixed", "a\r\n\t***b\r\nc\r\n", "a\nc\n", "\t***b\n"},
        {"pieces", "half", "half", ""},
    };
    // Each character goes in through its own AppendLog call, so marks and CRLF pairs split across
    // calls must still be recognised. Error lines are those starting "\t***", "\tMissing Parts" or
    // "\tInvalid CRC", or holding text after a red mark. A red mark with no text before the black
    // one leaves the line on the log stream. The unfinished "half" still reaches the log stream at
    // destruction, with no LF added.
    for (const Case& c : cases) {
        std::ostringstream out, err;
        {
            CHeadlessHost host(&out, false);
            // False means the error stream is not a terminal, so error lines reach it without
            // escapes.
            host.SetErrorStream(&err, false);
            for (char ch : c.text) host.AppendLog(std::string(1, ch));
            EXPECT_EQ(host.LogText(), c.text) << c.label;
        }
        EXPECT_EQ(out.str(), c.out) << c.label;
        EXPECT_EQ(err.str(), c.err) << c.label;
    }
}

// With scan lines off, the "Processing file" and "\tfound" lines vanish. With plain lines off,
// "Wrote a.bin" vanishes too, yet error lines still reach the error stream. The alias replaces the
// temporary path with "(standard input)" in what is written.
TEST(HeadlessHost, QuietAndScanLinesAndPathAliases) {
    std::ostringstream out, err;
    {
        CHeadlessHost host(&out, false);
        host.SetErrorStream(&err, false);
        host.SetShowScanLines(false);
        host.AddPathAlias("/tmp/~QDX1.TMP", "(standard input)");
        host.AppendLog("Processing file /tmp/~QDX1.TMP...\r\n\tfound a.bin (1/1)\r\n");
        host.AppendLog("Extracting a.bin\r\n");
        host.AppendLog("\t***File Error: /tmp/~QDX1.TMP: Input/output error\r\n");
        host.SetShowPlainLines(false);
        host.AppendLog("Wrote a.bin\r\n");
        host.AppendLog(M + "800000Failed: b.bin (CRC error in part 2)" + M + "000000\r\n");
    }
    EXPECT_EQ(out.str(), "Extracting a.bin\n");
    EXPECT_EQ(err.str(),
              "\t***File Error: (standard input): Input/output error\n"
              "Failed: b.bin (CRC error in part 2)\n");
}

// A fresh host answers OK to the first prompt. m_bFileErrorOk sets later answers, and every prompt
// text is recorded in order, including the ones answered with cancel.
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

// Assigning m_clock replaces what NowSeconds returns. Setting it to nullptr returns to the real
// clock, which must not read earlier than `real`.
TEST(HeadlessHost, ClockCanBeReplaced) {
    CHeadlessHost host;
    const int64_t real = host.NowSeconds();
    host.m_clock = [] { return int64_t{42}; };
    EXPECT_EQ(host.NowSeconds(), 42);
    host.m_clock = nullptr;
    EXPECT_GE(host.NowSeconds(), real);
}

}  // namespace
