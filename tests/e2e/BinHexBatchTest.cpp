// The built program in batch mode on BinHex 4.0 files made by macutils'
// binhex and by the encoder of tests/fixtures/binhex/make_fixtures.py: the
// fork written equals the encoded one byte for byte, damage is reported in
// the log and fails the run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/BatchRunFixture.h"

namespace {

using namespace e2e;

const fs::path kBinHex = fs::path(QDX_FIXTURES_DIR) / "binhex";

std::string BinHexFixture(const std::string& name) {
    return (kBinHex / name).string();
}

struct CBinHexCase {
    const char* input;
    int exit;
    const char* note;  // a text the log must hold
    bool kept;         // the output file is written, equal to input + ".expected"
};

void PrintTo(const CBinHexCase& c, std::ostream* os) {
    *os << c.input;
}

class BinHexBatchTest : public testing::TestWithParam<CBinHexCase> {};

TEST_P(BinHexBatchTest, ForkWrittenAndDamageReported) {
    const CBinHexCase& c = GetParam();
    CBatchRun run;
    const CRunResult result = run.Extract({BinHexFixture(c.input)});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, c.exit) << result.Describe();
    const std::string log = AllOf(result);
    EXPECT_NE(log.find("Extracting BinHex4 encoded data as file "), std::string::npos) << log;
    EXPECT_NE(log.find(c.note), std::string::npos) << log;

    const auto outputs = run.Outputs();
    if (!c.kept) {
        EXPECT_TRUE(outputs.empty()) << result.Describe();
        return;
    }
    ASSERT_EQ(outputs.size(), 1u) << result.Describe();
    EXPECT_TRUE(outputs.begin()->second ==
                ReadWholeFile(kBinHex / (std::string(c.input) + ".expected")))
        << outputs.begin()->first << "\n"
        << result.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BinHexBatchTest,
    testing::Values(
        // macutils' binhex: data fork only, both forks; the data fork is
        // written and a resource fork left out is logged.
        CBinHexCase{"binhex-data-only.hqx", 0, "", true},
        CBinHexCase{"binhex-data-larger.hqx", 0,
                    "\tResource fork of 1200 bytes left out: only the data fork is written.\n",
                    true},
        CBinHexCase{"binhex-resource-larger.hqx", 0,
                    "\tResource fork of 3000 bytes left out: only the data fork is written.\n",
                    true},
        CBinHexCase{"binhex-resource-only.hqx", 0, "", true},
        // macutils' binhex posted in three articles, each but the last
        // ending in a "---" line: the parts join into one stream.
        CBinHexCase{"binhex-three-parts.txt", 0,
                    "Extracting BinHex4 encoded data as file noise.bin", true},
        // One data byte changed after its CRC was taken: the fork is kept
        // as decoded, the CRC failure logged.
        CBinHexCase{"binhex-bad-data-crc.hqx", 1, "\tInvalid CRC, file corrupt!\n", true},
        // A bad header CRC decodes nothing: no file is left behind.
        CBinHexCase{"binhex-bad-header-crc.hqx", 1,
                    "Error extracting file!\n\tNo data written, empty file removed.\n", false}),
    [](const testing::TestParamInfo<CBinHexCase>& info) {
        std::string name;
        for (const char* p = info.param.input; *p && *p != '.'; ++p)
            if (*p != '-') name += *p;
        return name;
    });

// The data stop inside the data fork: what was decoded stays as a prefix of
// the fork, and the run fails.
TEST(BinHexBatchShortTest, DataEndingEarlyKeepsWhatWasDecoded) {
    CBatchRun run;
    const CRunResult result = run.Extract({BinHexFixture("binhex-truncated.hqx")});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 1) << result.Describe();
    EXPECT_NE(ErrorsOf(result).find("\tUnexpected End Of File.\n"), std::string::npos)
        << result.Describe();
    const auto outputs = run.Outputs();
    ASSERT_EQ(outputs.size(), 1u) << result.Describe();
    // The sound file of the same data, from the same encoder.
    const std::string fork = ReadWholeFile(kBinHex / "binhex-own-encoder.hqx.expected");
    const std::string& partial = outputs.begin()->second;
    ASSERT_GT(partial.size(), 0u);
    EXPECT_LT(partial.size(), fork.size());
    EXPECT_TRUE(partial == fork.substr(0, partial.size()));
}

// The working folder, where the encoded characters are collected, does not
// exist: the file error is reported, the run fails, and no empty output is
// left behind.
TEST(BinHexBatchShortTest, MissingWorkingFolderLeavesNoEmptyOutput) {
    CBatchRun run;
    const fs::path missing = run.Folder() / "no-such-folder";
    run.WritePreferences("WorkingDir=" + missing.string() + "\n");
    const CRunResult result = run.Extract({BinHexFixture("binhex-data-larger.hqx")});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 1) << result.Describe();
    const std::string log = AllOf(result);
    EXPECT_NE(log.find("File Error: " + missing.string() + "/~QDX"), std::string::npos) << log;
    EXPECT_NE(log.find("\tNo data written, empty file removed.\n"), std::string::npos) << log;
    EXPECT_TRUE(run.Outputs().empty()) << result.Describe();
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
