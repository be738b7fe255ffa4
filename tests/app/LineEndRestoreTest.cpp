/*
 * Tests HasLostLineEnds, which spots text whose line ends turned into blanks, and RestoreLineEnds,
 * which puts breaks back by column and keyword rules. Table-driven cases pin down each rule. Real
 * uuencoded and Base64 fixtures are then restored, scanned and extracted, and the single output
 * must equal the original bytes.
 */
#include "app/LineEndRestore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ScanExtractRun.h"
#include "support/TempDir.h"

namespace {

const std::string kClipboard = QDX_FIXTURES_DIR "/clipboard/";
const std::string kBinHexLine = "(This file must be converted with BinHex 4.0)";

// Builds a run of n copies of c for the table cases.
std::string Chars(char c, size_t n) {
    return std::string(n, c);
}

TEST(LineEndRestoreTest, LongLineWithinTheFirst16384CharactersMeansLostLineEnds) {
    const struct {
        const char* name;
        std::string text;
        bool lost;
    } cases[] = {
        {"1,023 characters", Chars('a', 1023) + "\n", false},
        {"1,024 characters", Chars('a', 1024), true},
        {"a CR splits the line", Chars('a', 600) + "\r" + Chars('a', 600), false},
        {"an LF splits the line", Chars('a', 600) + "\n" + Chars('a', 600), false},
        {"ends exactly at 16,384", Chars('\n', 16384 - 1024) + Chars('a', 1024), true},
        {"reaches 1,024 only past 16,384", Chars('\n', 16000) + Chars('a', 2000), false},
        {"empty", "", false},
    };
    // A run of 1,024 characters without CR or LF inside the first 16,384 marks lost line ends. For
    // example, 15,360 line feeds plus 1,024 'a' end exactly at 16,384, so the result is true.
    // After 16,000 line feeds only 384 'a' fall inside the window, so the result is false.
    for (const auto& c : cases) EXPECT_EQ(HasLostLineEnds(c.text), c.lost) << c.name;
}

TEST(LineEndRestoreTest, BreaksFollowBlanksHeadersAndTheWidestLine) {
    // A colon followed by data characters, standing as the line that follows the BinHex banner.
    const std::string binHexData = ":" + Chars('B', 20);
    const struct {
        const char* name;
        std::string text;
        std::string restored;
    } cases[] = {
        {"line feeds stay, CR LF ends the text", "ab cd\nef", "ab cd\nef\r\n"},
        {"CR LF in the text stays", "ab\r\ncd", "ab\r\ncd\r\n"},
        {"empty text", "", "\r\n"},
        {"first blank past column 60 breaks after it", Chars('x', 70) + " " + Chars('y', 10),
         Chars('x', 70) + " \r\n" + Chars('y', 10) + "\r\n"},
        {"past column 87 the last blank breaks; no blank cuts hard at 80",
         Chars('a', 30) + " " + Chars('b', 100),
         // The 81st "b" stands for the lost line end and goes.
         Chars('a', 30) + " \r\n" + Chars('b', 80) + "\r\n" + Chars('b', 19) + "\r\n"},
        {"a blank at the previous break column continues the line",
         Chars('x', 65) + " " + Chars('y', 10) + " " + Chars('z', 54) + " " + Chars('w', 30),
         // Without the rule the blank at 65 would end the line: 87 is passed.
         Chars('x', 65) + " \r\n" + Chars('y', 10) + " " + Chars('z', 54) + " " + Chars('w', 30) +
             "\r\n"},
        {"a break past column 80 cuts hard", Chars('x', 85) + " " + Chars('y', 10),
         Chars('x', 80) + "\r\n" + Chars('x', 4) + " " + Chars('y', 10) + "\r\n"},
        {"break before Content-", "abc Content-Type: text/plain",
         "abc \r\nContent-Type: text/plain\r\n"},
        {"Content- in any case", "abc content-TYPE: x", "abc \r\ncontent-TYPE: x\r\n"},
        {"Content- at column 0 does not break", "Content-Type: x", "Content-Type: x\r\n"},
        {"BinHex line at column 0 breaks after its blank", kBinHexLine + " " + binHexData,
         kBinHexLine + " \r\n" + binHexData + "\r\n"},
        {"BinHex line further on breaks before it, then after it",
         "abc " + kBinHexLine + " " + binHexData,
         "abc \r\n" + kBinHexLine + " \r\n" + binHexData + "\r\n"},
        {"BinHex line with 47 characters left stays whole", kBinHexLine + " :",
         kBinHexLine + " :\r\n"},
    };
    // Each restored text ends in CR LF, even when empty. In the hard cut, 85 'x' become 80, a
    // break, then 4: the character where the cut falls is taken as the lost line end and dropped.
    // "Content-" starts a new line only when it is not already at column 0.
    for (const auto& c : cases) EXPECT_EQ(RestoreLineEnds(c.text), c.restored) << c.name;
}

// Real encoders' output whose line ends became blanks, in lines of 2,000
// characters: restored, it decodes to the original bytes.
TEST(LineEndRestoreTest, JoinedUUAndBase64DecodeExactlyOnceRestored) {
    const std::string original = ReadWholeFile(kClipboard + "originals/random-data-file.bin");
    // The size check makes sure the fixture is the expected file before any comparison.
    ASSERT_EQ(original.size(), 2969u);
    for (const char* fixture : {"random-uu-joined.txt", "random-b64-joined.txt"}) {
        SCOPED_TRACE(fixture);
        const std::string joined = ReadWholeFile(kClipboard + fixture);
        // Each joined fixture must itself trip the detector, so that the round trip covers text
        // the program would restore.
        ASSERT_TRUE(HasLostLineEnds(joined));
        TempDir dir;
        const std::string input = dir.Write("restored.txt", RestoreLineEnds(joined));
        const std::string out = (dir.Path() / "out").string();
        std::filesystem::create_directories(out);
        std::filesystem::create_directories(dir.Path() / "work");
        const CScanExtractResult result =
            RunScanAndExtract(input, out, (dir.Path() / "work").string(), 0);
        ASSERT_EQ(result.nOutputs, 1);
        std::string written;
        // With one output the loop leaves that file's path. An empty path means nothing was
        // written.
        for (const auto& entry : std::filesystem::directory_iterator(out)) written = entry.path();
        ASSERT_FALSE(written.empty());
        // The comparison uses == rather than EXPECT_EQ, so a mismatch prints a short message
        // instead of binary bytes.
        EXPECT_TRUE(ReadWholeFile(written) == original) << "the bytes differ";
    }
}

}  // namespace
