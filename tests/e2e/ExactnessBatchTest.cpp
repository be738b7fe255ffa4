// The built program in batch mode on the inputs of tests/fixtures/exact, made
// by real encoders (see make-fixtures.sh there): every output equals its
// original byte for byte, no other file is written, and the exit status and
// the log say what happened.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/BatchRunFixture.h"

namespace {

using namespace e2e;

const fs::path kExact = fs::path(QDX_FIXTURES_DIR) / "exact";

struct CExactOutput {
    const char* name;      // the output's name; "*" where the name is the program's own
    const char* original;  // its expected bytes, in originals/
};

struct CExactCase {
    const char* label;
    std::vector<const char*> inputs;
    const char* settings;  // lines for the settings file
    std::vector<CExactOutput> outputs;
    int exit;
    const char* failed;  // the output a "Failed: NAME (" line names ("*": the unnamed one), or null
    std::vector<const char*> logHas;
    std::vector<const char*> logLacks;
};

void PrintTo(const CExactCase& c, std::ostream* os) {
    *os << c.label;
}

std::string ExactOriginal(const std::string& name) {
    return ReadWholeFile(kExact / "originals" / name);
}

class ExactnessBatchTest : public testing::TestWithParam<CExactCase> {};

TEST_P(ExactnessBatchTest, OutputsEqualTheirOriginals) {
    const CExactCase& c = GetParam();
    CBatchRun run;
    run.WritePreferences(c.settings);
    std::vector<std::string> inputs;
    for (const char* input : c.inputs) inputs.push_back((kExact / input).string());
    const CRunResult result = run.Extract(inputs);
    ASSERT_TRUE(result.Exited()) << result.Describe();
    // Both streams: the failures and the warnings go to standard error.
    const std::string log = LogOf(result) + result.m_strStderr;
    EXPECT_EQ(result.m_nExitStatus, c.exit) << result.Describe();

    std::map<std::string, std::string> outputs = run.Outputs();
    ASSERT_EQ(outputs.size(), c.outputs.size()) << result.Describe();

    // The named outputs by name; what is left are the program's names, whose
    // contents must be those of the "*" rows, in any order.
    std::vector<std::string> unnamedExpected;
    for (const CExactOutput& expected : c.outputs) {
        if (std::string(expected.name) == "*") {
            unnamedExpected.push_back(ExactOriginal(expected.original));
            continue;
        }
        const auto found = outputs.find(expected.name);
        ASSERT_NE(found, outputs.end()) << expected.name << "\n" << result.Describe();
        EXPECT_TRUE(found->second == ExactOriginal(expected.original))
            << expected.name << " (" << found->second.size() << " bytes) differs from "
            << expected.original << "\n"
            << result.Describe();
        outputs.erase(found);
    }
    std::vector<std::string> unnamedFound;
    for (const auto& [name, bytes] : outputs) unnamedFound.push_back(bytes);
    std::sort(unnamedExpected.begin(), unnamedExpected.end());
    std::sort(unnamedFound.begin(), unnamedFound.end());
    EXPECT_TRUE(unnamedFound == unnamedExpected) << result.Describe();

    if (c.failed) {
        std::string name = c.failed;
        if (name == "*") {
            ASSERT_EQ(outputs.size(), 1u) << result.Describe();
            name = outputs.begin()->first;
        }
        EXPECT_NE(log.find("Failed: " + name + " ("), std::string::npos) << log;
    } else {
        EXPECT_EQ(log.find("Failed:"), std::string::npos) << log;
    }
    for (const char* text : c.logHas)
        EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
    for (const char* text : c.logLacks)
        EXPECT_EQ(log.find(text), std::string::npos) << text << "\n" << log;
}

INSTANTIATE_TEST_SUITE_P(
    Exact, ExactnessBatchTest,
    testing::Values(
        // A begin line at offset 0 is a start like any other; a second such
        // file in the same run loses nothing either.
        CExactCase{"UuBeginAtOffsetZero",
                   {"uu-at-start-a.uue"},
                   "",
                   {{"start-a.bin", "start-a.bin"}},
                   0,
                   nullptr,
                   {},
                   {}},
        CExactCase{"UuBeginAtOffsetZeroCrLf",
                   {"uu-at-start-a-crlf.uue"},
                   "",
                   {{"start-a.bin", "start-a.bin"}},
                   0,
                   nullptr,
                   {},
                   {}},
        CExactCase{"UuTwoFilesWithBeginAtOffsetZero",
                   {"uu-at-start-a.uue", "uu-at-start-b.uue"},
                   "",
                   {{"start-a.bin", "start-a.bin"}, {"start-b.bin", "start-b.bin"}},
                   0,
                   nullptr,
                   {},
                   {}},
        CExactCase{"UuTwoFilesWithBeginAtOffsetZeroCrLf",
                   {"uu-at-start-a-crlf.uue", "uu-at-start-b-crlf.uue"},
                   "",
                   {{"start-a.bin", "start-a.bin"}, {"start-b.bin", "start-b.bin"}},
                   0,
                   nullptr,
                   {},
                   {}},
        // UU lines without begin and end: every byte is kept, and the file
        // is listed as failed since its end never came.
        CExactCase{"UuLinesWithoutBeginAndEnd",
                   {"uu-headless.txt"},
                   "",
                   {{"*", "headless.bin"}},
                   1,
                   "*",
                   {},
                   {}},
        // Empty, one byte, one full line, one full line and one byte.
        CExactCase{"UuFourTinyFiles",
                   {"uu-tiny-four.txt"},
                   "",
                   {{"tiny0.bin", "tiny0.bin"},
                    {"tiny1.bin", "tiny1.bin"},
                    {"tiny45.bin", "tiny45.bin"},
                    {"tiny46.bin", "tiny46.bin"}},
                   0,
                   nullptr,
                   {},
                   {}},
        CExactCase{"UuFourTinyFilesCrLf",
                   {"uu-tiny-four-crlf.txt"},
                   "",
                   {{"tiny0.bin", "tiny0.bin"},
                    {"tiny1.bin", "tiny1.bin"},
                    {"tiny45.bin", "tiny45.bin"},
                    {"tiny46.bin", "tiny46.bin"}},
                   0,
                   nullptr,
                   {},
                   {}},
        // An XX line of a text of letters is also a Base64 line; after an XX
        // begin line it stays XX.
        CExactCase{"XxShortText",
                   {"xx-text30.txt"},
                   "",
                   {{"text30.txt", "text30.txt"}},
                   0,
                   nullptr,
                   {},
                   {}},
        CExactCase{"XxShortTextCrLf",
                   {"xx-text30-crlf.txt"},
                   "",
                   {{"text30.txt", "text30.txt"}},
                   0,
                   nullptr,
                   {},
                   {}},
        CExactCase{"MimeShortFiles",
                   {"mime3.txt", "mime21.txt", "mime24.txt"},
                   "",
                   {{"mime3.bin", "mime3.bin"},
                    {"mime21.bin", "mime21.bin"},
                    {"mime24.bin", "mime24.bin"}},
                   0,
                   nullptr,
                   {},
                   {}},
        CExactCase{"MimeShortFilesCrLf",
                   {"mime3-crlf.txt", "mime21-crlf.txt", "mime24-crlf.txt"},
                   "",
                   {{"mime3.bin", "mime3.bin"},
                    {"mime21.bin", "mime21.bin"},
                    {"mime24.bin", "mime24.bin"}},
                   0,
                   nullptr,
                   {},
                   {}},
        CExactCase{"MimeEmptyFile",
                   {"mime-empty.txt"},
                   "",
                   {{"empty.dat", "empty.dat"}},
                   0,
                   nullptr,
                   {},
                   {}},
        CExactCase{"MimeEmptyFileCrLf",
                   {"mime-empty-crlf.txt"},
                   "",
                   {{"empty.dat", "empty.dat"}},
                   0,
                   nullptr,
                   {},
                   {}},
        CExactCase{"BeginBase64ShortFile",
                   {"b64begin3.txt"},
                   "",
                   {{"b64begin3.bin", "b64begin3.bin"}},
                   0,
                   nullptr,
                   {},
                   {}},
        CExactCase{"BeginBase64ShortFileCrLf",
                   {"b64begin3-crlf.txt"},
                   "",
                   {{"b64begin3.bin", "b64begin3.bin"}},
                   0,
                   nullptr,
                   {},
                   {}},
        // Text attachments keep the sender's LF line ends, unless asked to
        // turn the quoted-printable ones into CR LF.
        CExactCase{"MailTextKeepsLf",
                   {"mail-qp-csv.eml"},
                   "",
                   {{"notes.txt", "notes.txt"}, {"table.csv", "table.csv"}},
                   0,
                   nullptr,
                   {},
                   {}},
        CExactCase{"MailQuotedPrintableWithEolConversion",
                   {"mail-qp-csv.eml"},
                   "EOLConversion=1\n",
                   {{"notes.txt", "notes-crlf.txt"}, {"table.csv", "table.csv"}},
                   0,
                   nullptr,
                   {},
                   {}},
        CExactCase{"UuPdfQuotedInAReply",
                   {"uu-pdf-quoted.txt"},
                   "AutoIndentDetect=1\n",
                   {{"sample.pdf", "sample.pdf"}},
                   0,
                   nullptr,
                   {},
                   {"Missing Part"}},
        // The =ybegin line is about 1,000 bytes long; the name is cut to fit.
        CExactCase{"YencLongBeginLine",
                   {"yenc-long-ybegin.txt"},
                   "",
                   {{"*", "long-name.bin"}},
                   0,
                   nullptr,
                   {},
                   {}},
        CExactCase{"MailTwoNamelessBase64Texts",
                   {"mail-nameless.eml"},
                   "",
                   {{"*", "nameless33.txt"}, {"*", "nameless63.txt"}},
                   0,
                   nullptr,
                   {},
                   {"Not discarding duplicate part", "Possible short file"}},
        CExactCase{"BeginBase64TakesTheGivenName",
                   {"b64-named.txt"},
                   "",
                   {{"given-name.dat", "renamed.bin"}},
                   0,
                   nullptr,
                   {},
                   {}},
        CExactCase{"MailRfc2231Names",
                   {"mail-rfc2231.eml"},
                   "",
                   {{"Größenübersicht für das Jahr 2026 mit einem sehr langen Namen.bin",
                     "rfc2231-utf8.bin"},
                    {"an-attachment-name-that-is-far-too-long-for-one-header-line-of-a-message-so-"
                     "it-is-cut-into-pieces.bin",
                     "rfc2231-ascii.bin"}},
                   0,
                   nullptr,
                   {},
                   {}},
        // Files of 200 lines each, with separator lines before the data,
        // given last first.
        CExactCase{"UuSplitFilesLastFirst",
                   {"split-u.003", "split-u.002", "split-u.001"},
                   "",
                   {{"split.bin", "split.bin"}},
                   0,
                   nullptr,
                   {},
                   {}},
        CExactCase{"Base64SplitFilesLastFirst",
                   {"split-b.003", "split-b.002", "split-b.001"},
                   "",
                   {{"split.bin", "split.bin"}},
                   0,
                   nullptr,
                   {},
                   {}}),
    [](const testing::TestParamInfo<CExactCase>& info) { return std::string(info.param.label); });

}  // namespace
