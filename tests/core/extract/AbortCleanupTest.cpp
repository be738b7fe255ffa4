// An extraction aborted while it reads (the abort flag set at a message
// pump) leaves no temporary file behind and removes the output it was
// making, except a file it was merging into, which held data before.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/StringTable.h"
#include "core/catalogue/SortInfo.h"
#include "core/extract/ExtractRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const std::string kFixtures = QDX_FIXTURES_DIR "/";

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// Extracts every output of inputs into out/ with the working folder work/,
// the abort flag set at the first pump of the extraction.
struct CAbortedRun {
    CAbortedRun() : run(host) {
        fs::create_directories(dir.Path() / "out");
        fs::create_directories(dir.Path() / "work");
        run.m_options.strWorkingDir = (dir.Path() / "work").string();
    }

    std::vector<int> Extract(const std::vector<std::string>& inputs, int decision, bool merge) {
        run.Scan(inputs);
        host.m_onPump = [this] {
            host.SetAbort(true);
            return true;
        };
        std::vector<int> results;
        for (int n = 0; n < run.m_catalogue.GetSize(); ++n) {
            ExtractRequest request;
            request.strDestination = (dir.Path() / "out").string();
            request.pOverwriteDecision = &decision;
            request.pMerge = &merge;
            request.pNode = run.m_catalogue.GetAt(n);
            results.push_back(run.m_extractor.ExtractOutputFile(request));
        }
        return results;
    }

    TempDir dir;
    CHeadlessHost host;
    CExtractRun run;
};

// The BinHex posting in three articles: the pump at input line 256 comes
// while its characters are collected in the temporary file.
TEST(AbortCleanupTest, AbortedBinHexLeavesNoTemporaryFileAndNoOutput) {
    CAbortedRun r;
    const std::vector<int> results =
        r.Extract({kFixtures + "binhex/binhex-three-parts.txt"}, OVERWRITE_ALL, false);
    EXPECT_GE(r.host.PumpCount(), 1);
    EXPECT_TRUE(r.host.IsAborted());
    EXPECT_EQ(results, std::vector<int>{EXTRACT_FAILED});
    EXPECT_TRUE(Names(r.dir.Path() / "work").empty());
    EXPECT_TRUE(Names(r.dir.Path() / "out").empty());
    const std::string& log = r.host.LogText();
    EXPECT_NE(log.find(LoadString(139)), std::string::npos) << log;
    EXPECT_NE(log.find(LoadString(308)), std::string::npos) << log;
}

// Part 2 of the three-part yEnc posting placed so that input line 256 falls
// inside its data, merged into the full-size file a strict run left: the
// abort stops the merge, and the file stays with its earlier parts.
TEST(AbortCleanupTest, AbortedMergeKeepsTheFileMergedInto) {
    CAbortedRun r;
    r.run.m_options.bStrictYenc = true;
    const std::string multi = ReadWholeFile(kFixtures + "yenc/yenc-multi.txt");
    const std::string whole = ReadWholeFile(kFixtures + "yenc/yenc-multi.txt.expected");
    const size_t part2 = multi.find("Subject: multi.bin (2/3)");
    const size_t part3 = multi.find("Subject: multi.bin (3/3)");
    ASSERT_NE(part2, std::string::npos);
    ASSERT_NE(part3, std::string::npos);
    std::string padded;
    for (int i = 0; i < 240; ++i) padded += "filler line\r\n";
    padded += multi.substr(part2, part3 - part2);
    const std::string input = r.dir.Write("part-2.txt", padded);
    // What an earlier strict run of parts 1 and 3 left.
    std::string gap = whole;
    std::fill(gap.begin() + 2334, gap.begin() + 4668, '\0');
    r.dir.Write("out/multi.bin", gap);

    const std::vector<int> results = r.Extract({input}, OVERWRITE_ALL, true);
    EXPECT_TRUE(r.host.IsAborted());
    EXPECT_EQ(results, std::vector<int>{EXTRACT_FAILED});
    EXPECT_EQ(Names(r.dir.Path() / "out"), std::vector<std::string>{"multi.bin"});
    const std::string after = ReadWholeFile(r.dir.Path() / "out" / "multi.bin");
    ASSERT_EQ(after.size(), whole.size());
    // Parts 1 and 3 are untouched; part 2's range holds some of its bytes.
    EXPECT_EQ(after.substr(0, 2334), whole.substr(0, 2334));
    EXPECT_EQ(after.substr(4668), whole.substr(4668));
    EXPECT_TRUE(Names(r.dir.Path() / "work").empty());
    EXPECT_EQ(r.host.LogText().find(LoadString(308)), std::string::npos) << r.host.LogText();
}

}  // namespace
