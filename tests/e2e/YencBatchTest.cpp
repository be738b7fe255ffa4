// The built program in batch mode on yEnc postings made by the npm
// "yencode" encoder (tests/fixtures/yenc/make_fixtures.js): every decoded
// file is compared byte for byte with the encoder's input, in the tolerant
// and the strict mode, and the exit status and the log tell what happened.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/BatchRunFixture.h"

namespace {

using namespace e2e;

const fs::path kYenc = fs::path(QDX_FIXTURES_DIR) / "yenc";

std::string YencFixture(const std::string& name) {
    return (kYenc / name).string();
}

std::string YencOriginal(const std::string& fixture) {
    return ReadWholeFile(kYenc / (fixture + ".expected"));
}

// The three-part posting's file is 7000 bytes; part 2 holds 2334 to 4667.
constexpr size_t kPart2Begin = 2334;
constexpr size_t kPart2End = 4668;

std::string Preferences(bool strict) {
    return std::string("StrictYenc=") + (strict ? "1" : "0") + "\n";
}

// ------------------------------------------------------------------ exact decoding

struct CYencCase {
    const char* label;
    std::vector<const char*> inputs;
    const char* output;    // the decoded file's name
    const char* original;  // the fixture whose ".expected" holds its bytes
    const char* logNote;   // a text the log must hold, or ""
};

void PrintTo(const CYencCase& c, std::ostream* os) {
    *os << c.label;
}

class YencBatchDecodeTest : public testing::TestWithParam<std::tuple<CYencCase, bool>> {};

TEST_P(YencBatchDecodeTest, OutputEqualsTheEncodedFile) {
    const auto& [c, strict] = GetParam();
    CBatchRun run;
    run.WritePreferences(Preferences(strict));
    std::vector<std::string> inputs;
    for (const char* input : c.inputs) inputs.push_back(YencFixture(input));
    const CRunResult result = run.Extract(inputs);

    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 0) << result.Describe();
    const auto outputs = run.Outputs();
    ASSERT_EQ(outputs.size(), 1u) << result.Describe();
    ASSERT_EQ(outputs.count(c.output), 1u) << result.Describe();
    EXPECT_TRUE(outputs.at(c.output) == YencOriginal(c.original)) << result.Describe();
    const std::string log = AllOf(result);
    EXPECT_NE(log.find(std::string("Extracting yEncoded data as file ") + c.output),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(c.logNote), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, YencBatchDecodeTest,
    testing::Combine(
        testing::Values(
            CYencCase{"SinglePart", {"yenc-single.txt"}, "single.bin", "yenc-single.txt", ""},
            CYencCase{"ThreePartsInOrder", {"yenc-multi.txt"}, "multi.bin", "yenc-multi.txt", ""},
            CYencCase{"ThreePartsShuffled",
                      {"yenc-multi-shuffled.txt"},
                      "multi.bin",
                      "yenc-multi.txt",
                      ""},
            CYencCase{"ThreePartsFromTwoInputs",
                      {"yenc-multi-part-2.txt", "yenc-multi-missing-2.txt"},
                      "multi.bin",
                      "yenc-multi.txt",
                      ""},
            // The damaged part 2 fails its CRC; the good copy in the other
            // input replaces it and the file comes out exact.
            CYencCase{"DamagedPartWithGoodDuplicate",
                      {"yenc-multi-bad-part-2.txt", "yenc-multi-part-2.txt"},
                      "multi.bin",
                      "yenc-multi.txt",
                      "Trying next duplicate part to correct errors..."},
            CYencCase{"NameWithSpaces",
                      {"yenc-name-with-spaces.txt"},
                      "holiday photo 2026.bin",
                      "yenc-name-with-spaces.txt",
                      ""}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<CYencCase, bool>>& info) {
        return std::string(std::get<0>(info.param).label) +
               (std::get<1>(info.param) ? "Strict" : "Tolerant");
    });

// ------------------------------------------------------------------ damaged parts

// One data character changed: the CRC failure is logged, the run fails, and
// the file stays with every byte but the damaged one exact.
TEST(YencBatchTest, CrcFailureIsLoggedAndTheFileKept) {
    struct Case {
        const char* input;
        const char* output;
        const char* original;
        const char* note;
    } cases[] = {
        {"yenc-single-bad-crc.txt", "single.bin", "yenc-single.txt", "fails CRC check"},
        {"yenc-multi-bad-part-2.txt", "multi.bin", "yenc-multi.txt",
         "part fails CRC check. Data corrupted. (Part 2 of 3  in multi.bin)"},
    };
    for (const Case& c : cases) {
        for (const bool strict : {false, true}) {
            SCOPED_TRACE(std::string(c.input) + (strict ? " strict" : " tolerant"));
            CBatchRun run;
            run.WritePreferences(Preferences(strict));
            const CRunResult result = run.Extract({YencFixture(c.input)});
            ASSERT_TRUE(result.Exited()) << result.Describe();
            EXPECT_EQ(result.m_nExitStatus, 1) << result.Describe();
            const std::string log = AllOf(result);
            EXPECT_NE(log.find(c.note), std::string::npos) << log;
            EXPECT_EQ(log.find("Trying next duplicate"), std::string::npos) << log;

            const auto outputs = run.Outputs();
            ASSERT_EQ(outputs.count(c.output), 1u) << result.Describe();
            const std::string original = YencOriginal(c.original);
            const std::string& written = outputs.at(c.output);
            ASSERT_EQ(written.size(), original.size());
            size_t differing = 0;
            for (size_t i = 0; i < written.size(); ++i) differing += written[i] != original[i];
            EXPECT_EQ(differing, 1u);
        }
    }
}

// ------------------------------------------------------------------ missing parts

TEST(YencBatchTest, MissingPartInTolerantModeJoinsTheOthers) {
    CBatchRun run;
    run.WritePreferences(Preferences(false));
    const CRunResult result = run.Extract({YencFixture("yenc-multi-missing-2.txt")});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 1) << result.Describe();
    EXPECT_NE(ErrorsOf(result).find("\tMissing Parts: 2\n"), std::string::npos)
        << result.Describe();
    const std::string whole = YencOriginal("yenc-multi.txt");
    const auto outputs = run.Outputs();
    ASSERT_EQ(outputs.count("multi.bin"), 1u) << result.Describe();
    EXPECT_TRUE(outputs.at("multi.bin") == whole.substr(0, kPart2Begin) + whole.substr(kPart2End));
}

// Strict mode places every part at its offset: the file has its full size
// and zeros where the missing part belongs.
TEST(YencBatchTest, MissingPartInStrictModeLeavesAZeroFilledGap) {
    CBatchRun run;
    run.WritePreferences(Preferences(true));
    const CRunResult result = run.Extract({YencFixture("yenc-multi-missing-2.txt")});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 1) << result.Describe();
    EXPECT_NE(ErrorsOf(result).find("\tMissing Parts: 2\n"), std::string::npos)
        << result.Describe();
    std::string expected = YencOriginal("yenc-multi.txt");
    std::fill(expected.begin() + kPart2Begin, expected.begin() + kPart2End, '\0');
    const auto outputs = run.Outputs();
    ASSERT_EQ(outputs.count("multi.bin"), 1u) << result.Describe();
    EXPECT_TRUE(outputs.at("multi.bin") == expected);
}

// A second run with the missing part: with Overwrite it is merged into the
// full-size file, which comes out whole; without, the file is left alone,
// which the run reports and fails on.
TEST(YencBatchTest, LaterRunWithTheMissingPartFillsTheGap) {
    struct Case {
        bool overwrite;
        bool whole;  // the file is complete after the second run
        int exit;    // merged with parts 1 and 3 missing from the run: 1; left alone: 1
    } cases[] = {{true, true, 1}, {false, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overwrite ? "overwrite" : "no overwrite");
        CBatchRun run;
        run.WritePreferences(Preferences(true) + "Overwrite=" + (c.overwrite ? "1" : "0") + "\n");
        const CRunResult first = run.Extract({YencFixture("yenc-multi-missing-2.txt")});
        ASSERT_TRUE(first.Exited()) << first.Describe();
        const std::string gap = run.Outputs().at("multi.bin");

        const CRunResult second = run.Extract({YencFixture("yenc-multi-part-2.txt")});
        ASSERT_TRUE(second.Exited()) << second.Describe();
        EXPECT_EQ(second.m_nExitStatus, c.exit) << second.Describe();
        const auto outputs = run.Outputs();
        ASSERT_EQ(outputs.size(), 1u) << second.Describe();
        if (c.whole) {
            EXPECT_TRUE(outputs.at("multi.bin") == YencOriginal("yenc-multi.txt"))
                << second.Describe();
        } else {
            EXPECT_TRUE(outputs.at("multi.bin") == gap) << second.Describe();
            EXPECT_NE(ErrorsOf(second).find("/multi.bin: exists, not overwritten\n"),
                      std::string::npos)
                << second.Describe();
        }
    }
}

}  // namespace
