// The built program in batch mode on inputs made by real encoders: every
// decoded file is compared byte for byte with its original, and the exit
// status and the log tell what happened.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/BatchRunFixture.h"

namespace {

using namespace e2e;

// ------------------------------------------------------------------ exact decoding

struct CExpected {
    // A "*" row is matched to an output whose name no row of the case lists; if several outputs
    // are unlisted, the last of them in map order is taken.
    const char* name;      // the output's name; "*" for the one output whose name is the program's
    const char* original;  // its original in originals/
};

// One parameter of the suite: the fixture files handed to a single run, and every file that run
// must write.
struct CDecodeCase {
    const char* label;
    // Order is kept: the LastFirst case passes the same three files reversed to show that input
    // order does not matter.
    std::vector<const char*> inputs;
    std::vector<CExpected> outputs;
};

// Lets gtest print a failing parameter by its label instead of dumping the struct's bytes.
void PrintTo(const CDecodeCase& c, std::ostream* os) {
    *os << c.label;
}

class BatchDecodeTest : public testing::TestWithParam<CDecodeCase> {};

// Passes only when the run exits with status 0, writes exactly the listed files, each byte-equal
// to its original, and logs "Extracting".
TEST_P(BatchDecodeTest, EveryOutputEqualsItsOriginal) {
    const CDecodeCase& c = GetParam();
    CBatchRun run;
    std::vector<std::string> inputs;
    for (const char* input : c.inputs) inputs.push_back(Fixture(input));
    const CRunResult result = run.Extract(inputs);

    // Unless Exited() holds, the status and the outputs below are not read.
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 0) << result.Describe();
    std::map<std::string, std::string> outputs = run.Outputs();
    // The count is checked before any content, so an extra or lost file fails even when every
    // listed file matches.
    ASSERT_EQ(outputs.size(), c.outputs.size()) << result.Describe();
    for (const CExpected& expected : c.outputs) {
        std::string name = expected.name;
        // In MixedMailbox, for example, six files come out and five are listed by name; the loop
        // keeps the one left over and compares it with delta.bin.
        if (name == "*") {
            // The name is the program's own choice; the bytes are not.
            for (const auto& [found, bytes] : outputs) {
                bool named = false;
                for (const CExpected& other : c.outputs) named = named || found == other.name;
                if (!named) name = found;
            }
        }
        // An ASSERT is needed here because `outputs[name]` on the next line would otherwise insert
        // an empty entry for a missing name.
        ASSERT_TRUE(outputs.count(name)) << name << "\n" << result.Describe();
        // EXPECT_TRUE on == keeps the failure message to the name and the log, without printing
        // the bytes of both files.
        EXPECT_TRUE(outputs[name] == Original(expected.original))
            << name << " differs from " << expected.original << "\n"
            << result.Describe();
    }
    EXPECT_NE(LogOf(result).find("Extracting"), std::string::npos) << result.Describe();
}

// The last argument names each test after its label, so labels must be unique and usable as gtest
// names.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, BatchDecodeTest,
    testing::Values(
        CDecodeCase{"UuSingle", {"uu-single.txt"}, {{"alpha.bin", "alpha.bin"}}},
        CDecodeCase{"UuSingleCrLf", {"uu-single-crlf.txt"}, {{"alpha.bin", "alpha.bin"}}},
        CDecodeCase{"UuThreeParts", {"uu-three-parts.txt"}, {{"beta.bin", "beta.bin"}}},
        CDecodeCase{"UuThreePartsCrLf", {"uu-three-parts-crlf.txt"}, {{"beta.bin", "beta.bin"}}},
        CDecodeCase{
            "UuThreePartsShuffled", {"uu-three-parts-shuffled.txt"}, {{"beta.bin", "beta.bin"}}},
        CDecodeCase{"UuThreePartsInSeparateFiles",
                    {"uu-three-parts-1.txt", "uu-three-parts-2.txt", "uu-three-parts-3.txt"},
                    {{"beta.bin", "beta.bin"}}},
        CDecodeCase{"UuThreePartsInSeparateFilesLastFirst",
                    {"uu-three-parts-3.txt", "uu-three-parts-2.txt", "uu-three-parts-1.txt"},
                    {{"beta.bin", "beta.bin"}}},
        CDecodeCase{"UuThreePartsWithDuplicate",
                    {"uu-three-parts-duplicate.txt"},
                    {{"beta.bin", "beta.bin"}}},
        // Written with its middle part missing, then again once the part
        // came out of a forwarded mail's attachment.
        CDecodeCase{"UuMiddlePartInsideAForwardedMail",
                    {"uu-three-parts-middle-forwarded.txt"},
                    {{"beta.bin", "beta.bin"}}},
        CDecodeCase{"XxSingle", {"xx-single.txt"}, {{"gamma.bin", "gamma.bin"}}},
        CDecodeCase{"XxSingleCrLf", {"xx-single-crlf.txt"}, {{"gamma.bin", "gamma.bin"}}},
        CDecodeCase{"Base64WithoutHeaders", {"base64-plain.txt"}, {{"*", "delta.bin"}}},
        CDecodeCase{"Base64WithoutHeadersCrLf", {"base64-plain-crlf.txt"}, {{"*", "delta.bin"}}},
        CDecodeCase{"MimeBase64", {"mime-base64.txt"}, {{"eta.bin", "eta.bin"}}},
        CDecodeCase{"MimeBase64CrLf", {"mime-base64-crlf.txt"}, {{"eta.bin", "eta.bin"}}},
        CDecodeCase{
            "MimeBase64Unpadded", {"mime-base64-unpadded.txt"}, {{"theta.bin", "theta.bin"}}},
        CDecodeCase{"BNewsSingle", {"bnews-single.txt"}, {{"epsilon.bin", "epsilon.bin"}}},
        CDecodeCase{"BNewsSingleCrLf", {"bnews-single-crlf.txt"}, {{"epsilon.bin", "epsilon.bin"}}},
        CDecodeCase{"MixedMailbox",
                    {"mailbox-mixed.txt"},
                    {{"beta.bin", "beta.bin"},
                     {"eta.bin", "eta.bin"},
                     {"gamma.bin", "gamma.bin"},
                     {"epsilon.bin", "epsilon.bin"},
                     {"alpha.bin", "alpha.bin"},
                     {"*", "delta.bin"}}},
        CDecodeCase{"EveryEncodingInOneRun",
                    {"uu-single.txt", "uu-three-parts.txt", "xx-single.txt", "mime-base64.txt",
                     "bnews-single-crlf.txt"},
                    {{"alpha.bin", "alpha.bin"},
                     {"beta.bin", "beta.bin"},
                     {"gamma.bin", "gamma.bin"},
                     {"eta.bin", "eta.bin"},
                     {"epsilon.bin", "epsilon.bin"}}}),
    [](const testing::TestParamInfo<CDecodeCase>& info) { return std::string(info.param.label); });

// ------------------------------------------------------------------ settings and repairs

TEST(BatchExtractionTest, QuotedPartsNeedAutoIndentDetect) {
    {
        // Each block has its own run, so the preferences and outputs of the first cannot reach the
        // second.
        CBatchRun run;
        // Preferences are written before Extract, so the run reads them when it starts.
        run.WritePreferences("AutoIndentDetect=1\n");
        const CRunResult result = run.Extract({Fixture("uu-quoted.txt")});
        ASSERT_TRUE(result.Exited()) << result.Describe();
        EXPECT_EQ(result.m_nExitStatus, 0) << result.Describe();
        const auto outputs = run.Outputs();
        ASSERT_EQ(outputs.count("zeta.bin"), 1u) << result.Describe();
        EXPECT_TRUE(outputs.at("zeta.bin") == Original("zeta.bin")) << result.Describe();
    }
    {
        // Without the setting the "> " lines are not data: nothing decodes.
        CBatchRun run;
        // The setting is written as 0 explicitly rather than left to the default.
        run.WritePreferences("AutoIndentDetect=0\n");
        const CRunResult result = run.Extract({Fixture("uu-quoted.txt")});
        ASSERT_TRUE(result.Exited()) << result.Describe();
        // Only the absence of zeta.bin is required; the exit status is not checked here.
        EXPECT_EQ(run.Outputs().count("zeta.bin"), 0u) << result.Describe();
    }
}

// The damaged three-part input is given with a good copy of part 2. The error, the damaged file's
// name and the retry message must be logged, and yet the output must be exact.
TEST(BatchExtractionTest, DamagedLineIsReplacedByTheGoodDuplicate) {
    CBatchRun run;
    const CRunResult result =
        run.Extract({Fixture("uu-three-parts-damaged.txt"), Fixture("uu-three-parts-good-2.txt")});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    const std::string log = AllOf(result);
    // The decoding error is looked for in the errors alone, while the other messages may be
    // anywhere in the log.
    EXPECT_NE(ErrorsOf(result).find("Error decoding line"), std::string::npos) << log;
    EXPECT_NE(log.find("uu-three-parts-damaged.txt"), std::string::npos) << log;
    EXPECT_NE(log.find("Trying next duplicate part to correct errors..."), std::string::npos)
        << log;
    const auto outputs = run.Outputs();
    ASSERT_EQ(outputs.size(), 1u) << result.Describe();
    ASSERT_EQ(outputs.count("beta.bin"), 1u) << result.Describe();
    EXPECT_TRUE(outputs.at("beta.bin") == Original("beta.bin"));
    // The error was repaired: the run did all it was asked.
    EXPECT_EQ(result.m_nExitStatus, 0) << result.Describe();
}

// The same damaged input without its duplicate: status 1, "short line" among the errors, and no
// retry is attempted.
TEST(BatchExtractionTest, DamagedLineWithoutDuplicateFailsTheRun) {
    CBatchRun run;
    const CRunResult result = run.Extract({Fixture("uu-three-parts-damaged.txt")});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 1) << result.Describe();
    EXPECT_NE(ErrorsOf(result).find("short line"), std::string::npos) << result.Describe();
    EXPECT_EQ(AllOf(result).find("Trying next duplicate"), std::string::npos) << result.Describe();
}

// ------------------------------------------------------------------ missing parts

TEST(BatchExtractionTest, MissingPartLeavesAnIncompleteOutputAndFailsTheRun) {
    // The fixture holds alpha.bin whole and beta.bin without part 2, so the run fails but still
    // writes both files.
    CBatchRun run;
    const CRunResult result = run.Extract({Fixture("uu-three-parts-missing.txt")});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 1) << result.Describe();

    const auto outputs = run.Outputs();
    // Nothing else is lost: the complete file of the same input is exact.
    ASSERT_EQ(outputs.count("alpha.bin"), 1u) << result.Describe();
    EXPECT_TRUE(outputs.at("alpha.bin") == Original("alpha.bin"));
    // The incomplete one holds the first part's bytes and is shorter.
    ASSERT_EQ(outputs.count("beta.bin"), 1u) << result.Describe();
    const std::string beta = Original("beta.bin");
    const std::string& partial = outputs.at("beta.bin");
    EXPECT_LT(partial.size(), beta.size());
    // This makes sure the 1000-byte comparison below really covers 1000 bytes; substr on a shorter
    // string would compare less.
    ASSERT_GE(partial.size(), 1000u);
    EXPECT_EQ(partial.substr(0, 1000), beta.substr(0, 1000));
    // The log names the output's start, the errors the part that is
    // missing, and the failure at the end says so too.
    EXPECT_NE(LogOf(result).find("Extracting UUencoded data as file beta.bin\n"), std::string::npos)
        << result.Describe();
    // The whole error text is compared, so any further error line fails the test.
    EXPECT_EQ(ErrorsOf(result), "\tMissing Parts: 2\nFailed: beta.bin (missing part 2)\n")
        << result.Describe();
}

// Parts 2 and 3 of beta.bin come without part 1, next to an unrelated whole file.
TEST(BatchExtractionTest, PartsWithoutTheirStartAreReportedAndFailTheRun) {
    CBatchRun run;
    const CRunResult result =
        run.Extract({Fixture("uu-three-parts-2.txt"), Fixture("uu-three-parts-3.txt"),
                     Fixture("uu-single.txt")});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 1) << result.Describe();
    const std::string log = ErrorsOf(result);
    EXPECT_NE(log.find("beta.bin: Can not extract file.\nMissing start of file information."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\tMissing Parts: 1\n"), std::string::npos) << log;
    // Nothing is written for them; the other input's file is.
    const auto outputs = run.Outputs();
    // A count of 1 means no file at all, not even a partial one, is written for beta.bin.
    ASSERT_EQ(outputs.size(), 1u) << result.Describe();
    ASSERT_EQ(outputs.count("alpha.bin"), 1u) << result.Describe();
    EXPECT_TRUE(outputs.at("alpha.bin") == Original("alpha.bin"));
}

// One cut input per encoding; each note is searched for in the whole log.
TEST(BatchExtractionTest, OutputCutShortFailsTheRun) {
    struct Case {
        const char* input;
        const char* output;
        const char* note;  // what the log says about it
    } cases[] = {
        {"uu-single-truncated.txt", "alpha.bin", "\tEnd not found, short file.\n"},
        {"bnews-single-short.txt", "epsilon.bin", "short line"},
        {"mime-base64-cut.txt", "theta.bin", "\tPossible short file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // A fresh run for each case, so the outputs of one case are not counted for the next.
        CBatchRun run;
        const CRunResult result = run.Extract({Fixture(c.input)});
        ASSERT_TRUE(result.Exited()) << result.Describe();
        EXPECT_EQ(result.m_nExitStatus, 1) << result.Describe();
        EXPECT_NE(AllOf(result).find(c.note), std::string::npos) << result.Describe();
        // What could be decoded stays, as a prefix of the original.
        const auto outputs = run.Outputs();
        ASSERT_EQ(outputs.count(c.output), 1u) << result.Describe();
        const std::string original = Original(c.output);
        const std::string& partial = outputs.at(c.output);
        EXPECT_LT(partial.size(), original.size());
        // As with the missing part, the prefix check needs at least 400 decoded bytes.
        ASSERT_GE(partial.size(), 400u);
        EXPECT_EQ(partial.substr(0, 400), original.substr(0, 400));
    }
}

// A Base64 file whose size is a multiple of three ends in a short line
// without a pad: whole, and the log does not call it short.
TEST(BatchExtractionTest, UnpaddedBase64EndIsNoShortFile) {
    // The same fixture is in the decode table, where its bytes are checked; here the run must
    // succeed and "short file" must appear nowhere in the log.
    CBatchRun run;
    const CRunResult result = run.Extract({Fixture("mime-base64-unpadded.txt")});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 0) << result.Describe();
    EXPECT_EQ(AllOf(result).find("short file"), std::string::npos) << result.Describe();
}

}  // namespace
