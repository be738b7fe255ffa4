// The built program never leaves a temporary file ("~QDX<number>.TMP")
// behind: not in the working folder, not in the system's temporary folder
// and not in the output folder, whether the output decoded, failed, or
// ended without its end.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "e2e/BatchRunFixture.h"

namespace {

using namespace e2e;

const fs::path kFixtureRoot = fs::path(QDX_FIXTURES_DIR);

// The names in folder that look like temporary files of the program.
std::vector<std::string> TempFilesIn(const fs::path& folder) {
    std::vector<std::string> found;
    if (!fs::exists(folder)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const bool temp = (name.rfind("~QDX", 0) == 0 || name.rfind("~TMP", 0) == 0) &&
                          name.size() > 8 && name.substr(name.size() - 4) == ".TMP";
        if (temp) found.push_back(entry.path().string());
    }
    return found;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string all;
    for (const std::string& name : names) all += name + "\n";
    return all;
}

// The first articles of a mailbox, up to (not with) the one starting with
// stopAt.
std::string ArticlesBefore(const std::string& mailbox, const std::string& stopAt) {
    const size_t at = mailbox.find(stopAt);
    return at == std::string::npos ? mailbox : mailbox.substr(0, mailbox.rfind("From ", at));
}

struct CTempCase {
    const char* label;
    const char* input;  // under the fixtures folder; empty: made by the test
    int exit;
    bool output;  // an output file stays
};

void PrintTo(const CTempCase& c, std::ostream* os) {
    *os << c.label;
}

class TempFilesBatchTest : public testing::TestWithParam<CTempCase> {};

TEST_P(TempFilesBatchTest, NoTemporaryFileOutlivesTheRun) {
    const CTempCase& c = GetParam();
    CBatchRun run;
    const fs::path work = run.Folder() / "work";
    const fs::path systemTemp = run.Folder() / "tmp";
    fs::create_directories(work);
    fs::create_directories(systemTemp);
    run.WritePreferences("WorkingDir=" + work.string() + "\n");

    std::string input = c.input;
    if (input.empty()) {
        // The BinHex posting without its last part: the data never reach
        // the closing colon, the collected characters are never decoded.
        const std::string mailbox =
            ReadWholeFile(kFixtureRoot / "binhex" / "binhex-three-parts.txt");
        input = (run.Folder() / "binhex-two-of-three.txt").string();
        std::ofstream(input, std::ios::binary) << ArticlesBefore(mailbox, "(3/3)");
    } else {
        input = (kFixtureRoot / input).string();
    }
    CRunOptions options = run.Options();
    options.m_aEnvironment.emplace_back("TMPDIR", systemTemp.string());
    const CRunResult result =
        RunQdx({"--outdir=" + run.OutFolder().string(), "--extract", input}, options);

    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, c.exit) << result.Describe();
    EXPECT_EQ(run.Outputs().empty(), !c.output) << result.Describe();
    for (const fs::path& folder : {work, systemTemp, run.OutFolder()})
        EXPECT_TRUE(TempFilesIn(folder).empty())
            << Joined(TempFilesIn(folder)) << result.Describe();
    // Nothing else was made beside the outputs and the settings either.
    EXPECT_TRUE(fs::is_empty(work)) << result.Describe();
    EXPECT_TRUE(fs::is_empty(systemTemp)) << result.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TempFilesBatchTest,
    testing::Values(
        // BinHex collects its characters in a temporary file.
        CTempCase{"BinHexDecoded", "binhex/binhex-three-parts.txt", 0, true},
        CTempCase{"BinHexBadDataCrc", "binhex/binhex-bad-data-crc.hqx", 1, true},
        CTempCase{"BinHexBadHeaderCrc", "binhex/binhex-bad-header-crc.hqx", 1, false},
        CTempCase{"BinHexEndingEarly", "binhex/binhex-truncated.hqx", 1, true},
        CTempCase{"BinHexClosingColonNeverComes", "", 1, false},
        // A decoded file that holds an encoded file of its own name moves to
        // a temporary name in the output folder while the inner one is
        // written.
        CTempCase{"DecodedAgainUnderItsName", "mail/nested-four.eml", 0, true},
        // Decoded text holding other files joins the Clipboard file, a
        // temporary file of the working folder that lives as long as the
        // program.
        CTempCase{"DecodedTextToTheClipboardFile", "mail/nested-two-files.eml", 0, true}),
    [](const testing::TestParamInfo<CTempCase>& info) { return std::string(info.param.label); });

}  // namespace
