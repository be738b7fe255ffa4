/*
 * Tests DecodeBase64Line, which decodes one line of base64 into an output file and classifies the
 * line against a MIME boundary. A line can be decoded data, data ended by a pad or boundary, a
 * closing boundary, a short last group, or not data. Rows() lists each line, boundary, expected
 * result and bytes; raw mode is checked separately, and bytes are compared as hex.
 */
#include "core/decode/Base64Decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/decode/DecodeTestSupport.h"

namespace {

struct Row {
    const char* name;
    std::string line;
    std::string boundary;
    int result;
    std::string bytes;
};

std::vector<Row> Rows() {
    // 57 bytes encode to 19 groups, or 76 characters.
    const std::string data = RandomBytes(57, 3);
    const std::string full = EncodeBase64(data);  // 76 characters
    // Characters outside the alphabet are skipped, even inside a group, and a pad ends decoding. A
    // line shorter than four characters, empty or opening with LF is not data. A line end or LF
    // inside a group gives B64_SHORT, with only whole groups written. "--" ends data when the
    // boundary appears anywhere after it, and closes when "--" follows the boundary. With no match
    // or an empty boundary, "--" is not data. In "=QUJ", Q=16, U=20 and J=9 give bytes (256|5)&255
    // = 5 and 1289&255 = 9.
    return {
        {"three bytes", "QUJD", "", B64_DECODED, "ABC"},
        {"full line", full, "b", B64_DECODED, data},
        {"one byte and pad", "QQ==", "", B64_DATA_END, "A"},
        {"two bytes and pad", "QUI=", "", B64_DATA_END, "AB"},
        {"pad after a group", "QUJDQQ==", "", B64_DATA_END, "ABCA"},
        {"nothing after the pad is decoded", "QQ==QUJD", "", B64_DATA_END, "A"},
        {"pad first still writes the later places", "=QUJ", "", B64_DATA_END,
         std::string{static_cast<char>((16 << 4 | 20 >> 2) & 0xFF),
                     static_cast<char>((20 << 6 | 9) & 0xFF)}},
        {"asterisk inside a group", "QU*JD", "", B64_DECODED, "ABC"},
        {"stray character before a group", "*QUJD", "", B64_DECODED, "ABC"},
        {"blanks between groups", "QUJD QUJD", "", B64_DECODED, "ABCABC"},
        {"last character never starts a group", "QUJDQ", "", B64_DECODED, "ABC"},
        {"line ends after two places", "QUJDQU", "", B64_SHORT, "ABC"},
        {"line ends after three places", "QUJDQUJ", "", B64_SHORT, "ABC"},
        {"line ends after a skipped character", "QUJDQU*J", "", B64_SHORT, "ABC"},
        {"short group with a pad", "QUJDQU=", "", B64_DATA_END, "ABC"},
        {"line feed ends a group", "QUJDQU\nJD", "", B64_SHORT, "ABC"},
        {"line feed after whole groups", "QUJD\n", "", B64_DECODED, "ABC"},
        {"three characters", "QUJ", "", B64_NOT_DATA, ""},
        {"empty line", "", "", B64_NOT_DATA, ""},
        {"line feed first", "\nQUJD", "", B64_NOT_DATA, ""},
        {"boundary", "--b", "b", B64_DATA_END, ""},
        {"boundary with text after it", "--b and more", "b", B64_DATA_END, ""},
        {"boundary later in the line", "--xbx", "b", B64_DATA_END, ""},
        {"closing boundary", "--b--", "b", B64_CLOSING_BOUNDARY, ""},
        {"one dash after the boundary", "--b-", "b", B64_DATA_END, ""},
        {"another word", "--other", "b", B64_NOT_DATA, ""},
        {"dashes without a boundary", "--b--", "", B64_NOT_DATA, ""},
        {"two dashes alone", "--", "b", B64_NOT_DATA, ""},
        {"one dash is data", "-QUJD", "b", B64_DECODED, "ABC"},
    };
}

TEST(Base64DecoderTest, ResultsAndBytes) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        CCapturedOutput out;
        EXPECT_EQ(DecodeBase64Line(out.File(), row.line.c_str(), row.boundary, false), row.result);
        EXPECT_EQ(Hex(out.Take()), Hex(row.bytes));
    }
}

// Raw mode copies data lines but still tells boundaries and non-data lines.
TEST(Base64DecoderTest, RawModeCopiesDataLinesOnly) {
    struct {
        const char* line;
        int result;
        const char* written;
    } rows[] = {
        {"QUJD", B64_DECODED, "QUJD\r\n"},
        {"QQ==", B64_DECODED, "QQ==\r\n"},
        {"not base64 at all", B64_DECODED, "not base64 at all\r\n"},
        {"QUJ", B64_NOT_DATA, ""},
        {"--b", B64_DATA_END, ""},
        {"--b--", B64_CLOSING_BOUNDARY, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        CCapturedOutput out;
        EXPECT_EQ(DecodeBase64Line(out.File(), row.line, "b", true), row.result);
        // Raw copies add nothing to the file's binary or text byte counters.
        EXPECT_EQ(out.File()->BinaryBytes() + out.File()->TextBytes(), 0u);
        EXPECT_EQ(out.Take(), row.written);
    }
}

// A line joined from two reads can be longer than any single line.
TEST(Base64DecoderTest, LongLinesDecodeWhole) {
    // 3000 bytes become one 4000-character line with no breaks.
    const std::string data = RandomBytes(3000, 5);
    CCapturedOutput out;
    EXPECT_EQ(DecodeBase64Line(out.File(), EncodeBase64(data).c_str(), "", false), B64_DECODED);
    EXPECT_EQ(out.Take(), data);
}

TEST(Base64DecoderTest, WithoutOutputOrLineNothingHappens) {
    // Without an output, a data line still reports B64_DECODED; without a line, the result is
    // B64_NOT_DATA.
    EXPECT_EQ(DecodeBase64Line(nullptr, "QUJD", "", false), B64_DECODED);
    EXPECT_EQ(DecodeBase64Line(nullptr, nullptr, "", false), B64_NOT_DATA);
}

}  // namespace
