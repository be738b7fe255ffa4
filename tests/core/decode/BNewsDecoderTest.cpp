/*
 * Tests DecodeBNewsLine, which turns characters from 0x20 upward into bytes, 41 characters making
 * a group worth 40 bytes. A BNewsState carries a part-finished group (m_nCollected) and the bytes
 * still expected (m_nExpected) from one line to the next. Results distinguish a full line (0), a
 * line ending on a group before full length, a line stopping inside a group, and a line holding
 * characters past the expected bytes. Raw mode copies the line instead of decoding it.
 */
#include "core/decode/BNewsDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/decode/DecodeTestSupport.h"

namespace {

struct Decoded {
    std::vector<int> results;
    std::string bytes;
    BNewsState state;
};

// Decodes the lines in order with one state expecting `expected` bytes.
Decoded DecodeLines(const std::vector<std::string>& lines, int expected) {
    Decoded run;
    ResetBNewsState(run.state);
    run.state.m_nExpected = expected;
    CCapturedOutput out;
    for (const std::string& line : lines) {
        std::string buffer = line;
        // The decoder takes a writable char pointer, so each line is copied first; false selects
        // decoding rather than raw copying.
        run.results.push_back(DecodeBNewsLine(buffer.data(), out.File(), run.state, false));
    }
    run.bytes = out.Take();
    return run;
}

const std::string kData = RandomBytes(240, 21);
// 240 bytes fill six 40-byte groups, and 6 × 41 = 246 characters.
const std::string kLine = EncodeBNews(kData);  // six groups: 246 characters

TEST(BNewsDecoderTest, ReferenceEncoderGivesFullLines) {
    EXPECT_EQ(kLine.size(), 246u);
    for (unsigned char c : kLine) EXPECT_GE(c, 0x20);
}

TEST(BNewsDecoderTest, FullLineDecodesToItsBytes) {
    const Decoded run = DecodeLines({kLine + "\n"}, 240);
    EXPECT_EQ(run.results, std::vector<int>{0});
    EXPECT_EQ(Hex(run.bytes), Hex(kData));
    EXPECT_EQ(run.state.m_nExpected, 0);
}

TEST(BNewsDecoderTest, GroupOfSpacesIsFortyZeroBytesCutToTheExpectedCount) {
    // A space is the zero digit, so one group of spaces decodes to 40 zero bytes. A single group
    // is shorter than a full line, hence LINE_SHORT.
    const Decoded all = DecodeLines({std::string(41, ' ') + "\n"}, 1000);
    EXPECT_EQ(all.bytes, std::string(40, '\0'));
    EXPECT_EQ(all.results, std::vector<int>{LINE_SHORT});

    // With 10 bytes expected, only 10 of the 40 zero bytes are written. The following full line
    // writes nothing yet still reports 0.
    const Decoded ten = DecodeLines({std::string(41, ' ') + "\n", kLine + "\n"}, 10);
    EXPECT_EQ(ten.bytes, std::string(10, '\0'));
    EXPECT_EQ(ten.results, (std::vector<int>{LINE_SHORT, 0}));
    EXPECT_EQ(ten.state.m_nExpected, 0);
}

// The largest group exceeds 320 bits; only the low 320 bits are bytes.
TEST(BNewsDecoderTest, LargestGroupKeepsTheLow320Bits) {
    const Decoded run = DecodeLines({std::string(41, '\xff')}, 40);
    // (224^41 - 1) mod 2^320, least significant byte first.
    EXPECT_EQ(Hex(run.bytes),
              "ffffffffffffffffffffffffffffffffffffffffffffffffffdf88839638dd5a8e3488269356ab12");
}

TEST(BNewsDecoderTest, GroupsContinueAcrossLines) {
    const std::string first = kLine.substr(0, 20);
    // The first line's 20 characters leave a group open (LINE_CONTINUES). The second line's first
    // 21 characters finish it and 41 more make a second group, 80 bytes in all, ending on a
    // boundary with nothing left collected.
    const std::string second = kLine.substr(20, 21 + 41);
    const Decoded run = DecodeLines({first + "\n", second + "\n"}, 1000);
    EXPECT_EQ(run.results, (std::vector<int>{LINE_CONTINUES, LINE_SHORT}));
    EXPECT_EQ(Hex(run.bytes), Hex(kData.substr(0, 80)));
    EXPECT_EQ(run.state.m_nCollected, 0);
}

TEST(BNewsDecoderTest, ControlCharactersAreNotDigits) {
    std::string line = kLine;
    line.insert(100, "\t\r\x01");
    const Decoded run = DecodeLines({line + "\n"}, 240);
    EXPECT_EQ(Hex(run.bytes), Hex(kData));
    // Nine characters long, but the bytes ran out with the line's groups.
    EXPECT_EQ(run.results, std::vector<int>{LINE_LONG});
}

TEST(BNewsDecoderTest, LengthBits) {
    struct {
        const char* name;
        std::string line;
        int expected;
        int result;
    } rows[] = {
        {"full line", kLine + "\n", 1000, 0},
        {"full line without line feed", kLine, 1000, 0},
        {"one more character starts a group", kLine + "!\n", 1000, LINE_CONTINUES},
        {"one more character after the last byte", kLine + "!\n", 240, LINE_LONG},
        {"one character less", kLine.substr(0, 245) + "\n", 1000, LINE_CONTINUES},
        {"short line ending on a group", kLine.substr(0, 205) + "\n", 1000, LINE_SHORT},
        {"nothing expected, short", "abc\n", 0, LINE_SHORT},
        {"nothing expected, full", kLine + "\n", 0, 0},
        {"nothing expected, long", kLine + "!!\n", 0, LINE_LONG},
        {"expected count below zero", kLine + "\n", -5, 0},
        {"empty line", "\n", 1000, LINE_CONTINUES},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Decoded run = DecodeLines({row.line}, row.expected);
        EXPECT_EQ(run.results, std::vector<int>{row.result});
        // With no bytes expected, or fewer than none, nothing is written whatever the result.
        if (row.expected <= 0) {
            EXPECT_EQ(run.bytes, "");
        }
    }
}

TEST(BNewsDecoderTest, RawModeCopiesTheLineWithCrLf) {
    BNewsState state;
    ResetBNewsState(state);
    state.m_nExpected = 240;
    CCapturedOutput out;
    std::string line = kLine + "\n";
    // Raw mode writes the line with CR LF in place of LF and leaves the expected count untouched.
    EXPECT_EQ(DecodeBNewsLine(line.data(), out.File(), state, true), 0);
    EXPECT_EQ(out.Take(), kLine + "\r\n");
    EXPECT_EQ(state.m_nExpected, 240);
}

TEST(BNewsDecoderTest, ResetForgetsTheGroupAndTheCount) {
    BNewsState state;
    state.m_nCollected = 17;
    state.m_nExpected = 99;
    ResetBNewsState(state);
    EXPECT_EQ(state.m_nCollected, 0);
    EXPECT_EQ(state.m_nExpected, 0);
}

}  // namespace
