// Long stretches of UU, Base64 and yEnc data lines, and the lines that break
// such a stretch: whatever breaks it is handled at its own line (errors and
// their line numbers, the bytes around it), and the data after it goes on
// in place. Fixtures: tests/fixtures/runs (make-fixtures.sh).

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/HeadlessHost.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/extract/ExtractRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRuns = fs::path(QDX_FIXTURES_DIR) / "runs";

std::string Original(const std::string& name) {
    return ReadWholeFile(kRuns / "originals" / name);
}

// The first data line of the Base64 fixtures, as the script found it.
int FirstBase64Line() {
    return std::stoi(ReadWholeFile(kRuns / "b64-first-data-line"));
}

std::string DecodingErrorAt(int line) {
    return "Error decoding line " + std::to_string(line) + " of ";
}

struct CExtracted {
    std::vector<int> results;
    int errors = 0;
    std::string log;
    std::map<std::string, std::string> files;
};

CExtracted Extract(const std::string& input) {
    TempDir dir;
    CHeadlessHost host;
    CExtractRun run(host);
    run.Scan({(kRuns / input).string()});
    CExtracted got;
    got.results = run.ExtractAll(dir.Path() / "out");
    got.errors = run.m_extractor.ErrorCount();
    got.log = host.LogText();
    got.files = FilesIn(dir.Path() / "out");
    return got;
}

// Whole files, in one article or several, with LF or CR LF line ends: every
// byte as it was, and nothing logged as an error.
TEST(DataRunsTest, CleanStretchesDecodeToTheOriginal) {
    struct CCase {
        const char* input;
        const char* output;
    };
    const std::vector<CCase> cases = {
        {"uu-clean.txt", "runs.bin"},
        {"uu-clean-crlf.txt", "runs.bin"},
        {"uu-three.txt", "runs.bin"},
        {"b64-clean.txt", "runs.dat"},
        {"b64-clean-crlf.txt", "runs.dat"},
        {"yenc-clean.txt", "runs.yenc.bin"},
        {"yenc-clean-crlf.txt", "runs.yenc.bin"},
        {"yenc-two.txt", "runs.yenc.bin"},
        {"yenc-two-crlf.txt", "runs.yenc.bin"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.input);
        const CExtracted got = Extract(c.input);
        EXPECT_EQ(got.results, std::vector<int>{EXTRACT_WRITTEN});
        EXPECT_EQ(got.errors, 0);
        EXPECT_EQ(got.log.find("Error"), std::string::npos) << got.log;
        EXPECT_EQ(got.log.find(LoadString(MSG_POSSIBLY_SHORT)), std::string::npos) << got.log;
        ASSERT_EQ(got.files.size(), 1u);
        ASSERT_TRUE(got.files.count(c.output));
        EXPECT_TRUE(got.files.at(c.output) == Original(c.output));
    }
}

// UU: an invalid character at line 100 and a line longer by one at line 301
// are told at their lines, as is the text line at 230 between two data
// lines; the line of 60 characters at 160 decodes as one whose last blank
// was stripped. Every UU line carries its own 45 bytes, so only the bytes
// of lines 100 and 160 differ from the original (the data starts at line
// 7), whatever the line ends.
TEST(DataRunsTest, BrokenUULinesAreHandledAtTheirLines) {
    const std::string original = Original("runs.bin");
    for (const char* input : {"uu-broken.txt", "uu-broken-crlf.txt"}) {
        SCOPED_TRACE(input);
        const CExtracted got = Extract(input);
        EXPECT_EQ(got.results, std::vector<int>{EXTRACT_WRITTEN});
        EXPECT_EQ(got.errors, 3);
        const size_t invalid = got.log.find(DecodingErrorAt(100));
        const size_t stray = got.log.find(DecodingErrorAt(230));
        const size_t longLine = got.log.find(DecodingErrorAt(301));
        ASSERT_NE(invalid, std::string::npos) << got.log;
        ASSERT_NE(stray, std::string::npos) << got.log;
        ASSERT_NE(longLine, std::string::npos) << got.log;
        EXPECT_LT(invalid, stray);
        EXPECT_LT(stray, longLine);
        EXPECT_NE(got.log.find(LoadString(MSG_INVALID_CHARACTERS), invalid), std::string::npos);
        EXPECT_NE(got.log.find(LoadString(MSG_UNEXPECTED_DATA), stray), std::string::npos);
        EXPECT_NE(got.log.find(LoadString(MSG_LONG_LINE), longLine), std::string::npos);
        EXPECT_EQ(got.log.find(DecodingErrorAt(160)), std::string::npos) << got.log;

        ASSERT_TRUE(got.files.count("runs.bin"));
        const std::string& out = got.files.at("runs.bin");
        ASSERT_EQ(out.size(), original.size());
        auto window = [](int line) { return static_cast<size_t>(line - 7) * 45; };
        std::vector<size_t> differing;
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i] != original[i]) differing.push_back(i);
        ASSERT_FALSE(differing.empty());
        for (size_t i : differing) {
            const bool inLine100 = i >= window(100) && i < window(101);
            const bool inLine160 = i >= window(160) && i < window(161);
            EXPECT_TRUE(inLine100 || inLine160) << "byte " << i;
        }
    }
}

// Base64: the line 20 lines into the data has a character outside the
// alphabet in its last group, which it loses (a short line, told at its
// line); the line 60 lines in lacks its first group; a blank line 100
// lines in pauses the data, and the next full line resumes it. The output
// is the original without those two groups' bytes, and the real last line
// still ends the file naturally.
TEST(DataRunsTest, BrokenBase64LinesAreHandledAtTheirLines) {
    const std::string original = Original("runs.dat");
    const int first = FirstBase64Line();
    const size_t shortLine = static_cast<size_t>(20) * 54;
    const size_t lacking = static_cast<size_t>(60) * 54;
    const std::string expected = original.substr(0, shortLine + 51) +
                                 original.substr(shortLine + 54, lacking - shortLine - 54) +
                                 original.substr(lacking + 3);
    for (const char* input : {"b64-broken.txt", "b64-broken-crlf.txt"}) {
        SCOPED_TRACE(input);
        const CExtracted got = Extract(input);
        EXPECT_EQ(got.results, std::vector<int>{EXTRACT_WRITTEN});
        EXPECT_EQ(got.errors, 1);
        const size_t at = got.log.find(DecodingErrorAt(first + 20));
        ASSERT_NE(at, std::string::npos) << got.log;
        EXPECT_NE(got.log.find(LoadString(MSG_SHORT_LINE), at), std::string::npos) << got.log;
        EXPECT_EQ(got.log.find(LoadString(MSG_POSSIBLY_SHORT)), std::string::npos) << got.log;
        ASSERT_TRUE(got.files.count("runs.dat"));
        EXPECT_EQ(got.files.at("runs.dat").size(), expected.size());
        EXPECT_TRUE(got.files.at("runs.dat") == expected);
    }
}

// yEnc: one changed character of a data line changes one byte, which the
// part's CRC at its =yend line (165) finds.
TEST(DataRunsTest, ChangedYencLineFailsThePartCrc) {
    const std::string original = Original("runs.yenc.bin");
    const CExtracted got = Extract("yenc-broken.txt");
    const size_t at = got.log.find(DecodingErrorAt(165));
    ASSERT_NE(at, std::string::npos) << got.log;
    EXPECT_NE(got.log.find(LoadString(MSG_YENC_PART_CRC), at), std::string::npos) << got.log;
    ASSERT_TRUE(got.files.count("runs.yenc.bin"));
    const std::string& out = got.files.at("runs.yenc.bin");
    ASSERT_EQ(out.size(), original.size());
    int differing = 0;
    for (size_t i = 0; i < out.size(); ++i) differing += out[i] != original[i];
    EXPECT_EQ(differing, 1);
}

// The message pump of input line 256 comes in the middle of the UU data and
// aborts: the output goes, and the abort is told once.
TEST(DataRunsTest, AbortAtAPumpInsideTheDataStops) {
    TempDir dir;
    CHeadlessHost host;
    CExtractRun run(host);
    run.Scan({(kRuns / "uu-clean.txt").string()});
    const int scanPumps = host.PumpCount();
    host.m_onPump = [&host] {
        host.SetAbort(true);
        return true;
    };
    const std::vector<int> results = run.ExtractAll(dir.Path() / "out");
    EXPECT_EQ(results, std::vector<int>{EXTRACT_FAILED});
    EXPECT_EQ(host.PumpCount(), scanPumps + 1);
    EXPECT_TRUE(FilesIn(dir.Path() / "out").empty());
    const std::string& log = host.LogText();
    const size_t aborted = log.find(LoadString(MSG_ABORTED));
    ASSERT_NE(aborted, std::string::npos) << log;
    EXPECT_EQ(log.find(LoadString(MSG_ABORTED), aborted + 1), std::string::npos) << log;
    EXPECT_NE(log.find(LoadString(MSG_EMPTY_FILE_REMOVED)), std::string::npos) << log;
}

}  // namespace
