// Batch extraction on several threads against the same run on one: a mixed
// corpus (several encodings, an incomplete output, failed checks, outputs of
// one name, an existing file left alone, decoded files that feed the
// Clipboard file) gives the same log, the same files and the same exit
// status; an interrupt still leaves no half-written file.

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/BatchRunFixture.h"

namespace {

using namespace e2e;

const fs::path kFixtureRoot = QDX_FIXTURES_DIR;

// Inputs in an order that puts outputs of one name far apart.
std::vector<std::string> MixedCorpus() {
    const fs::path e2e = kFixtureRoot / "e2e";
    return {
        (e2e / "uu-single.txt").string(),
        (e2e / "xx-single.txt").string(),
        (e2e / "base64-plain.txt").string(),
        (e2e / "mime-base64.txt").string(),
        (e2e / "bnews-single.txt").string(),
        (e2e / "uu-three-parts-missing.txt").string(),
        (e2e / "uu-three-parts-damaged.txt").string(),
        (e2e / "uu-single-truncated.txt").string(),
        (kFixtureRoot / "yenc" / "yenc-single-bad-crc.txt").string(),
        (kFixtureRoot / "yenc" / "yenc-multi-bad-part-2.txt").string(),
        (kFixtureRoot / "yenc" / "yenc-multi-missing-2.txt").string(),
        (kFixtureRoot / "binhex" / "binhex-data-larger.hqx").string(),
        (kFixtureRoot / "mail" / "several.mbox").string(),
        (kFixtureRoot / "mail" / "two-attachments.eml").string(),
        (kFixtureRoot / "mail" / "qp-with-attachment.eml").string(),
        (e2e / "xx-single-crlf.txt").string(),
        (e2e / "mime-base64-cut.txt").string(),
    };
}

struct CRunOutcome {
    CRunResult result;
    std::map<std::string, std::string> files;
};

// One run into the fixture's output folder, emptied first but for a file
// that an output of the corpus would write (an existing file left alone).
CRunOutcome RunWithThreads(CBatchRun& run, const std::vector<std::string>& inputs,
                           const std::string& threads, const std::string& existing) {
    fs::remove_all(run.OutFolder());
    fs::create_directories(run.OutFolder());
    if (!existing.empty()) {
        std::ofstream(run.OutFolder() / existing, std::ios::binary) << "kept as it was\n";
    }
    std::vector<std::string> arguments = {"--outdir=" + run.OutFolder().string(), "--extract",
                                          "--threads=" + threads};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    CRunOutcome outcome{RunQdx(arguments, run.Options()), {}};
    outcome.files = run.Outputs();
    return outcome;
}

void ExpectSameRun(const CRunOutcome& one, const CRunOutcome& many) {
    ASSERT_TRUE(one.result.Exited()) << one.result.Describe();
    ASSERT_TRUE(many.result.Exited()) << many.result.Describe();
    EXPECT_EQ(many.result.m_nExitStatus, one.result.m_nExitStatus);
    EXPECT_EQ(many.result.m_strStdout, one.result.m_strStdout);
    EXPECT_EQ(many.result.m_strStderr, one.result.m_strStderr);
    ASSERT_EQ(many.files.size(), one.files.size());
    for (const auto& [name, bytes] : one.files) {
        ASSERT_EQ(many.files.count(name), 1u) << name;
        EXPECT_TRUE(many.files.at(name) == bytes) << name << " differs";
    }
}

TEST(ThreadedBatchTest, MixedCorpusGivesTheOneThreadRunOnEveryThreadCount) {
    // Without renaming, outputs of one name (alpha.bin from four inputs)
    // write the same file: the second finds the first's file.
    for (const char* preferences : {"", "NoAutoRename=1\n"}) {
        SCOPED_TRACE(preferences);
        CBatchRun run;
        run.WritePreferences(preferences);
        const std::vector<std::string> inputs = MixedCorpus();
        const CRunOutcome one = RunWithThreads(run, inputs, "1", "gamma.bin");
        ASSERT_TRUE(one.result.Exited()) << one.result.Describe();
        // The corpus holds what it is meant to: outputs written, failed
        // and left alone, and a failed run.
        EXPECT_EQ(one.result.m_nExitStatus, 1) << one.result.Describe();
        for (const char* line :
             {"gamma.bin: exists, not overwritten\n", "Failed: single.bin (CRC error in part 1)\n",
              "Failed: multi.bin (CRC error in part 2)\n", "Failed: alpha.bin (incomplete)\n"})
            EXPECT_NE(one.result.m_strStderr.find(line), std::string::npos)
                << line << one.result.Describe();
        EXPECT_NE(one.result.m_strStdout.find("Wrote "), std::string::npos)
            << one.result.Describe();
        EXPECT_EQ(one.files.at("gamma.bin"), "kept as it was\n");
        ASSERT_GE(one.files.size(), 10u) << one.result.Describe();
        for (const char* threads : {"2", "3"}) {
            SCOPED_TRACE(std::string("--threads=") + threads);
            ExpectSameRun(one, RunWithThreads(run, inputs, threads, "gamma.bin"));
        }
    }
}

// A decoded file that holds a part of another output (a part forwarded as
// an attachment) feeds the Clipboard file, which completes that output: the
// node and every node after it are extracted again on one thread, over
// whatever the threads wrote for them.
TEST(ThreadedBatchTest, ClipboardFileFedByADecodedFileGivesTheOneThreadRun) {
    CBatchRun run;
    const fs::path e2e = kFixtureRoot / "e2e";
    const std::vector<std::string> inputs = {
        (e2e / "uu-three-parts-middle-forwarded.txt").string(),
        (kFixtureRoot / "mail" / "nested-two-files.eml").string(),
        (e2e / "xx-single.txt").string(),
        (e2e / "base64-plain.txt").string(),
        (e2e / "bnews-single.txt").string(),
    };
    const CRunOutcome one = RunWithThreads(run, inputs, "1", "");
    // beta.bin was written twice: with its part 2 missing, then whole once
    // the Clipboard file brought the part.
    EXPECT_EQ(one.files.count("beta.bin"), 1u) << one.result.Describe();
    EXPECT_NE(one.result.m_strStdout.find("Wrote " + (run.OutFolder() / "beta.bin").string()),
              std::string::npos)
        << one.result.Describe();
    ExpectSameRun(one, RunWithThreads(run, inputs, "2", ""));
}

// An interrupt while a thread writes an output: the run ends with 130, the
// output being written is removed, no temporary file stays, and every file
// left is whole. The run pauses at its first temporary file (the BinHex
// output's), so the signal comes while the threads work.
TEST(ThreadedBatchTest, InterruptLeavesNoHalfWrittenFile) {
    CBatchRun run;
    const fs::path tmp = run.Folder() / "tmp";
    fs::create_directories(tmp);
    const fs::path marker = run.Folder() / "paused";
    std::atomic<bool> sent{false};
    CRunOptions options = run.Options();
    options.m_aEnvironment.emplace_back("TMPDIR", tmp.string());
    options.m_aEnvironment.emplace_back("QDX_TEST_PAUSE_AT_TEMP_FILE", marker.string());
    options.m_whileRunning = [&](int pid) {
        if (!WaitForFileWhileRunning(marker.string(), pid, options.m_nTimeoutMs - 5000)) return;
        ::kill(pid, SIGINT);
        sent = true;
    };
    const fs::path e2e = kFixtureRoot / "e2e";
    const CRunResult result =
        RunQdx({"--outdir=" + run.OutFolder().string(), "--extract", "--threads=2",
                (e2e / "uu-single.txt").string(), (e2e / "xx-single.txt").string(),
                (kFixtureRoot / "binhex" / "binhex-data-larger.hqx").string(),
                (e2e / "base64-plain.txt").string(), (e2e / "bnews-single.txt").string()},
               options);
    ASSERT_TRUE(sent) << "the run never paused at a temporary file\n" << result.Describe();
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 130) << result.Describe();
    EXPECT_TRUE(result.m_strStderr.ends_with("qdx32win: interrupted\n")) << result.Describe();
    EXPECT_TRUE(fs::is_empty(tmp)) << result.Describe();
    // Every file left is one of the files the inputs hold, whole.
    std::set<std::string> wholeFiles = {
        ReadWholeFile(kFixtureRoot / "binhex" / "binhex-data-larger.hqx.expected")};
    for (const auto& entry : fs::directory_iterator(kFixtures / "originals"))
        wholeFiles.insert(ReadWholeFile(entry.path()));
    for (const auto& [name, bytes] : run.Outputs())
        EXPECT_EQ(wholeFiles.count(bytes), 1u) << name << " is not whole\n" << result.Describe();
}

}  // namespace
