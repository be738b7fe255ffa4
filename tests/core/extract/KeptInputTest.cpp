// The driver keeps the input of one output open for the next. What it
// writes must be what a fresh open gives: one output fed by two inputs, an
// input that grows between outputs, one replaced by another file of the
// same size and time, and an output written into its own input.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/catalogue/SortInfo.h"
#include "core/extract/ExtractRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = QDX_FIXTURES_DIR "/kept-input/";

std::string Original(const std::string& name) {
    return ReadWholeFile(kFixtures + "originals/" + name);
}

// A copy of a fixture whose last write lies an hour back: only such an
// input is kept open between outputs.
std::string SettledCopy(const std::string& fixture, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(kFixtures + fixture, to, fs::copy_options::overwrite_existing);
    fs::last_write_time(to, fs::file_time_type::clock::now() - std::chrono::hours(1));
    return to.string();
}

void AppendFile(const fs::path& to, const std::string& fixture) {
    std::ofstream out(to, std::ios::binary | std::ios::app);
    out << ReadWholeFile(kFixtures + fixture);
}

// Extracts one node's first output into the folder with the run's driver.
int ExtractNode(CExtractRun& run, CExtractor& extractor, int node, const fs::path& folder) {
    fs::create_directories(folder);
    int decision = OVERWRITE_ALL;
    ExtractRequest request;
    request.strDestination = folder.string();
    request.pOverwriteDecision = &decision;
    request.pNode = run.m_catalogue.GetAt(node);
    return extractor.ExtractOutputFile(request);
}

TEST(KeptInput, OutputsReadFromTwoInputsInTurn) {
    TempDir dir;
    CHeadlessHost host;
    CExtractRun run(host);
    // alpha.bin begins in the first input and ends in the second; gamma.bin
    // is in the first again, beta.bin in the second.
    run.Scan({SettledCopy("first.txt", dir.Path() / "in" / "first.txt"),
              SettledCopy("second.txt", dir.Path() / "in" / "second.txt")});
    ASSERT_EQ(run.m_catalogue.GetSize(), 3);
    const std::vector<int> results = run.ExtractAll(dir.Path() / "out");
    EXPECT_EQ(results, std::vector<int>(3, EXTRACT_WRITTEN));
    const auto files = FilesIn(dir.Path() / "out");
    ASSERT_EQ(files.size(), 3u);
    for (const std::string name : {"alpha.bin", "beta.bin", "gamma.bin"})
        EXPECT_EQ(files.at(name), Original(name)) << name;
}

TEST(KeptInput, InputThatGrewIsReadToItsNewEnd) {
    TempDir dir;
    CHeadlessHost host;
    CExtractRun run(host);
    const fs::path input = dir.Path() / "in" / "input.txt";
    run.Scan({SettledCopy("grow-before.txt", input)});
    ASSERT_EQ(run.ExtractAll(dir.Path() / "out"), std::vector<int>{EXTRACT_WRITTEN});

    AppendFile(input, "grow-append.txt");
    const int known = run.m_catalogue.GetSize();
    run.Scan({input.string()});
    ASSERT_EQ(run.m_catalogue.GetSize(), known + 1);
    EXPECT_EQ(run.ExtractAll(dir.Path() / "out", false, known), std::vector<int>{EXTRACT_WRITTEN});
    const auto files = FilesIn(dir.Path() / "out");
    EXPECT_EQ(files.at("one.bin"), Original("one.bin"));
    EXPECT_EQ(files.at("two.bin"), Original("two.bin"));
}

TEST(KeptInput, InputReplacedByFileOfSameSizeAndTimeIsReadAfresh) {
    TempDir dir;
    CHeadlessHost host;
    CExtractRun run(host);
    const fs::path input = dir.Path() / "in" / "input.txt";
    run.Scan({SettledCopy("grow-before.txt", input)});
    ASSERT_EQ(ExtractNode(run, run.m_extractor, 0, dir.Path() / "before"), EXTRACT_WRITTEN);
    EXPECT_EQ(ReadWholeFile(dir.Path() / "before" / "one.bin"), Original("one.bin"));

    // Another file takes the input's path: the same size, the same time of
    // last write, other bytes at the part's place.
    const fs::path replacement = dir.Path() / "in" / "replacement.txt";
    fs::copy_file(kFixtures + "replaced.txt", replacement);
    fs::last_write_time(replacement, fs::last_write_time(input));
    ASSERT_EQ(fs::file_size(replacement), fs::file_size(input));
    fs::rename(replacement, input);

    ASSERT_EQ(ExtractNode(run, run.m_extractor, 0, dir.Path() / "after"), EXTRACT_WRITTEN);
    EXPECT_EQ(ReadWholeFile(dir.Path() / "after" / "one.bin"), Original("one-other.bin"));
}

// What each output of carrier.txt gives when extracted into the input's own
// folder: gamma.bin, then carrier.txt over the input itself.
struct CCarrierRun {
    std::vector<int> results;
    std::map<std::string, std::string> files;
};

CCarrierRun ExtractCarrier(const fs::path& folder, bool driverPerOutput) {
    CHeadlessHost host;
    CExtractRun run(host);
    run.Scan({SettledCopy("carrier.txt", folder / "carrier.txt")});
    CCarrierRun outcome;
    for (int n = 0; n < run.m_catalogue.GetSize(); ++n) {
        if (driverPerOutput) {
            CExtractor fresh(run.m_catalogue, host, run.m_options);
            fresh.SetScanOptions(&run.m_scanOptions);
            outcome.results.push_back(ExtractNode(run, fresh, n, folder));
        } else {
            outcome.results.push_back(ExtractNode(run, run.m_extractor, n, folder));
        }
    }
    outcome.files = FilesIn(folder);
    return outcome;
}

TEST(KeptInput, OutputWrittenIntoItsOwnInputAsWithAFreshOpen) {
    TempDir dir;
    const CCarrierRun kept = ExtractCarrier(dir.Path() / "kept", false);
    const CCarrierRun fresh = ExtractCarrier(dir.Path() / "fresh", true);
    ASSERT_EQ(kept.results.size(), 2u);
    EXPECT_EQ(kept.results, fresh.results);
    EXPECT_EQ(kept.files, fresh.files);
    EXPECT_EQ(kept.files.at("gamma.bin"), Original("gamma.bin"));
}

}  // namespace
