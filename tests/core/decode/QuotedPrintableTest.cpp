// Quoted-printable and UTF-7 line decoders on hand-made lines and on bytes
// from strangers. The line handlings of text parts are tested with
// extract/TextLines.

#include "core/decode/QuotedPrintable.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/HandedLines.h"
#include "support/TempDir.h"

namespace {

// Holds one decode's return code, the count DecodeQPLine reported through its last argument, and
// the bytes actually found in the output file.
struct QPDecoded {
    int result;
    int written;
    std::string bytes;
};

// A fresh output file for each call means bytes holds only this line's output. The table rows show
// that eol true turns a hard line end into CR LF and false keeps a bare LF.
QPDecoded DecodeQP(const std::string& line, bool eol) {
    COutputFile out;
    QPDecoded d{};
    d.result =
        DecodeQPLine(line.data(), static_cast<int>(line.size()), out.File(), eol, &d.written);
    d.bytes = out.Contents();
    return d;
}

std::string DecodeUtf7(const std::string& line) {
    COutputFile out;
    // written starts at -1, so the check below fails if the decoder never sets it.
    int written = -1;
    // Every UTF-7 line must give UTF7_LINE_OK, even an incomplete or broken one.
    EXPECT_EQ(DecodeUtf7Line(line.data(), static_cast<int>(line.size()), out.File(), &written),
              UTF7_LINE_OK);
    std::string bytes = out.Contents();
    EXPECT_EQ(written, static_cast<int>(bytes.size()));
    return bytes;
}

TEST(QuotedPrintableTest, LineTable) {
    // With "ab= cdef\n" after them: 79 bytes (not long) and 80 (long).
    const std::string pad70(70, 'x');
    const std::string pad71(71, 'x');
    // 75 x's plus each row's 8-byte tail make 83 bytes, so every long-line row is past the
    // threshold.
    const std::string longPad(75, 'x');
    struct Case {
        const char* name;
        std::string line;
        bool eol;
        std::string expected;
        // Rows expect QP_LINE_CLEAN, QP_LINE_BAD_ESCAPE or QP_LINE_HEADER. A header row writes
        // nothing.
        int result;
    } cases[] = {
        {"escape, CR LF", "caf=E9\n", true, "caf\xE9\r\n", QP_LINE_CLEAN},
        {"escape, LF", "caf=E9\n", false, "caf\xE9\n", QP_LINE_CLEAN},
        {"lower-case digits", "caf=e9\n", true, "caf\xE9\r\n", QP_LINE_CLEAN},
        {"last line, no line end", "caf=E9", true, "caf\xE9", QP_LINE_CLEAN},
        {"soft line break", "abc=\n", true, "abc", QP_LINE_CLEAN},
        {"soft break, blanks after", "abc= \t\n", true, "abc", QP_LINE_CLEAN},
        {"soft break alone", "=\n", true, "", QP_LINE_CLEAN},
        {"soft break after escape", "a=3D=\n", true, "a=", QP_LINE_CLEAN},
        {"double = is data", "x==\n", true, "x==\r\n", QP_LINE_BAD_ESCAPE},
        {"non-hex escape", "a=G1b\n", false, "a=G1b\n", QP_LINE_BAD_ESCAPE},
        {"one digit at line end", "ab=4\n", false, "ab=4\n", QP_LINE_BAD_ESCAPE},
        {"one digit, last line", "ab=4", false, "ab=4", QP_LINE_BAD_ESCAPE},
        {"broken escape before soft break", "a=3D=4=\n", false, "a==4", QP_LINE_BAD_ESCAPE},
        {"trailing white space", "abc \t\v\f\n", true, "abc\r\n", QP_LINE_CLEAN},
        {"escaped blank kept", "abc=20\n", false, "abc \n", QP_LINE_CLEAN},
        {"empty line", "\n", true, "\r\n", QP_LINE_CLEAN},
        {"zero byte is data", std::string("a\0b=41\n", 7), false, std::string("a\0bA\n", 5),
         QP_LINE_CLEAN},
        {"Content- ends the body", "Content-Type: text/plain\n", true, "", QP_LINE_HEADER},
        {"content- without case", "content-type: x\n", true, "", QP_LINE_HEADER},
        {"Article with case", "Article 12 of news\n", true, "", QP_LINE_HEADER},
        {"article is text", "article 12\n", false, "article 12\n", QP_LINE_CLEAN},
        // 79 bytes with the line feed: not long, "= " is kept.
        {"79 bytes keep '= '", pad70 + "ab= cdef\n", false, pad70 + "ab= cdef\n",
         QP_LINE_BAD_ESCAPE},
        // 80 bytes: long, "= " goes, "=G" keeps the G.
        {"80 bytes drop '= '", pad71 + "ab= cdef\n", false, pad71 + "abcdef\n", QP_LINE_BAD_ESCAPE},
        {"long line, =G1", longPad + "a=G1bcd\n", false, longPad + "aG1bcd\n", QP_LINE_BAD_ESCAPE},
        {"long line, ==", longPad + "abcdx==\n", false, longPad + "abcdx=\n", QP_LINE_BAD_ESCAPE},
        {"long line, good escape", longPad + "ab=E9cd\n", true,
         longPad + "ab\xE9"
                   "cd\r\n",
         QP_LINE_CLEAN},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE puts the row name on every failure inside this iteration.
        SCOPED_TRACE(c.name);
        const QPDecoded d = DecodeQP(c.line, c.eol);
        EXPECT_EQ(d.result, c.result);
        EXPECT_EQ(d.bytes, c.expected);
        // The count the decoder reported must equal the bytes found in the file.
        EXPECT_EQ(d.written, static_cast<int>(d.bytes.size()));
    }
}

TEST(QuotedPrintableTest, LineEndsAtItsZeroWhenNoLengthIsGiven) {
    COutputFile out;
    // With a length of -1 the decoder stops at the zero byte, so "tail" is never decoded, and eol
    // false keeps the bare LF.
    EXPECT_EQ(DecodeQPLine("caf=E9\n\0tail", -1, out.File(), false), QP_LINE_CLEAN);
    EXPECT_EQ(out.Contents(), "caf\xE9\n");
}

TEST(QuotedPrintableTest, MissingLineOrOutput) {
    COutputFile out;
    // A null line or a null output gives QP_LINE_MISSING, and the empty contents below show
    // nothing was written.
    EXPECT_EQ(DecodeQPLine(nullptr, 3, out.File(), true), QP_LINE_MISSING);
    EXPECT_EQ(DecodeQPLine("abc", 3, nullptr, true), QP_LINE_MISSING);
    EXPECT_EQ(DecodeUtf7Line(nullptr, 3, out.File()), UTF7_LINE_MISSING);
    EXPECT_EQ(DecodeUtf7Line("abc", 3, nullptr), UTF7_LINE_MISSING);
    EXPECT_EQ(out.Contents(), "");
}

// The rows show that a unit outside Latin-1 writes one '.' and a surrogate pair writes two, while
// other units write their Latin-1 byte.
TEST(QuotedPrintableTest, Utf7Table) {
    struct Case {
        const char* name;
        std::string line;
        std::string expected;
    } cases[] = {
        {"one unit", "+AOk-", "\xE9"},
        {"plus sign", "+-", "+"},
        {"plus signs in text", "1+-1=2", "1+1=2"},
        {"two units", "+AOkA6Q-", "\xE9\xE9"},
        {"three units, one group", "+AOkA6QDp-", "\xE9\xE9\xE9"},
        {"four units, next group", "+AOkA6QDpAOk-", "\xE9\xE9\xE9\xE9"},
        {"outside Latin-1", "+IKw-", "."},
        {"surrogate pair", "+2D3eAA-", ".."},
        {"text around a run", "caf+AOk-s", "caf\xE9s"},
        // Only "-" is absorbed; another character ends the run and stays.
        {"blank ends a run", "caf+AOk au", "caf\xE9 au"},
        {"dot ends a run", "+AOk.", "\xE9."},
        {"run at line end", "caf+AOk", "caf\xE9"},
        {"run of two at line end", "+AOkA6Q", "\xE9\xE9"},
        {"incomplete unit", "x+AO", "x"},
        {"incomplete second unit", "x+AOkA6", "x\xE9"},
        {"plus at line end", "a+", "a"},
        {"line feed kept", "a+AOk-\n", "a\xE9\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // DecodeUtf7 itself checks the result code and the written count, so every row checks
        // those as well.
        EXPECT_EQ(DecodeUtf7(c.line), c.expected);
    }
}

// Bytes from strangers: every decoder ends, stays in its buffers (the
// sanitizer build checks that) and gives a documented result.
TEST(QuotedPrintableTest, RandomBytes) {
    std::mt19937 rng(33);
    COutputFile out;
    for (int round = 0; round < 3000; ++round) {
        // Each round takes a new line from the one generator, so seed 33 fixes the whole sequence
        // of lines.
        const std::string line = StrangeTextLine(rng);
        const int n = static_cast<int>(line.size());
        int written = -1;
        // eol alternates by round, so both line-end styles see the same kinds of input, and all
        // rounds write into the one output file.
        const int r = DecodeQPLine(line.c_str(), n, out.File(), round % 2 == 0, &written);
        ASSERT_TRUE(r == QP_LINE_CLEAN || r == QP_LINE_BAD_ESCAPE || r == QP_LINE_HEADER);
        // Decoding never makes a line longer, except for the CR of CR LF.
        ASSERT_LE(written, n + 1);
        ASSERT_EQ(DecodeUtf7Line(line.c_str(), n, out.File(), &written), UTF7_LINE_OK);
        // No CR is added in UTF-7 decoding, so the count may not exceed the line length at all.
        ASSERT_LE(written, n);
    }
}

}  // namespace
