// The built program in batch mode on input it cannot use and output it
// cannot write: a clear log line, a non-zero exit, never a crash and never
// a half-written file left as if it were good.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "e2e/BatchRunFixture.h"

namespace {

using namespace e2e;

// ------------------------------------------------------------------ bad input

TEST(BatchFailureTest, InputThatDoesNotExistFailsTheRunButNotTheOthers) {
    CBatchRun run;
    const std::string missing = (run.Folder() / "no-such-input.txt").string();
    const CRunResult result = run.Extract({missing, Fixture("uu-single.txt")});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 1) << result.Describe();
    EXPECT_NE(result.m_strStderr.find(missing + ": No such file or directory\n"), std::string::npos)
        << result.Describe();
    const auto outputs = run.Outputs();
    ASSERT_EQ(outputs.count("alpha.bin"), 1u) << result.Describe();
    EXPECT_TRUE(outputs.at("alpha.bin") == Original("alpha.bin"));
}

TEST(BatchFailureTest, FolderInputProcessesTheFilesInItButNotBelow) {
    CBatchRun run;
    const fs::path inbox = run.Folder() / "inbox";
    fs::create_directories(inbox / "below");
    fs::copy_file(kFixtures / "uu-single.txt", inbox / "uu-single.txt");
    fs::copy_file(kFixtures / "xx-single.txt", inbox / "below" / "xx-single.txt");
    const CRunResult result = run.Extract({inbox.string()});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 0) << result.Describe();
    const auto outputs = run.Outputs();
    ASSERT_EQ(outputs.size(), 1u) << result.Describe();
    ASSERT_EQ(outputs.count("alpha.bin"), 1u) << result.Describe();
    EXPECT_TRUE(outputs.at("alpha.bin") == Original("alpha.bin"));
}

TEST(BatchFailureTest, InputThatFailsToReadFailsTheRun) {
    // /proc/self/mem opens, but reading at offset 0 fails with an I/O error
    // for every process, root or not.
    const std::string unreadable = "/proc/self/mem";
    {
        std::ifstream probe(unreadable, std::ios::binary);
        char c;
        if (!probe || probe.read(&c, 1)) GTEST_SKIP() << unreadable << " reads here";
    }
    CBatchRun run;
    const CRunResult result = run.Extract({unreadable, Fixture("uu-single.txt")});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 1) << result.Describe();
    EXPECT_NE(ErrorsOf(result).find("File Error: " + unreadable + ": Input/output error\n"),
              std::string::npos)
        << result.Describe();
    const auto outputs = run.Outputs();
    ASSERT_EQ(outputs.count("alpha.bin"), 1u) << result.Describe();
    EXPECT_TRUE(outputs.at("alpha.bin") == Original("alpha.bin"));
}

// A small file system mounted for one test, unmounted at the end; empty
// when this process may not mount.
class CScratchMount {
  public:
    CScratchMount(const fs::path& where, const char* options, unsigned long flags = 0)
        : m_path(where) {
        fs::create_directories(where);
        if (::mount("qdx-test", where.c_str(), "tmpfs", flags, options) == 0) m_bMounted = true;
    }
    ~CScratchMount() {
        if (m_bMounted) ::umount2(m_path.c_str(), MNT_DETACH);
    }
    CScratchMount(const CScratchMount&) = delete;
    CScratchMount& operator=(const CScratchMount&) = delete;
    bool Mounted() const { return m_bMounted; }

  private:
    fs::path m_path;
    bool m_bMounted = false;
};

struct CUnwritableCase {
    const char* label;
    const char* folder;  // below the run's folder
    const char* reason;  // the system's text in the log
};

void PrintTo(const CUnwritableCase& c, std::ostream* os) {
    *os << c.label;
}

class BatchUnwritableOutputTest : public testing::TestWithParam<CUnwritableCase> {};

TEST_P(BatchUnwritableOutputTest, OutputFolderThatCannotBeWrittenFailsTheRun) {
    const CUnwritableCase& c = GetParam();
    CBatchRun run;
    std::ofstream(run.Folder() / "plain-file") << "a file";
    const fs::path folder = run.Folder() / c.folder;
    std::unique_ptr<CScratchMount> mount;
    std::string reason = c.reason;
    if (reason == "Read-only file system") {
        // Root writes into any folder whatever its mode; a read-only file
        // system stops everybody.
        mount = std::make_unique<CScratchMount>(folder, "size=64k", MS_RDONLY);
        if (!mount->Mounted()) {
            if (::geteuid() == 0)
                GTEST_SKIP() << "root without the right to mount: no folder refuses its writes";
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
            reason = "Permission denied";
        }
    }
    const CRunResult result = run.ExtractInto(folder.string(), {Fixture("uu-single.txt")});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 1) << result.Describe();
    const std::string error = (folder / "alpha.bin").string() + ": " + reason;
    EXPECT_NE(ErrorsOf(result).find("File Error: " + error + "\n"), std::string::npos)
        << result.Describe();
    EXPECT_NE(ErrorsOf(result).find("Failed: alpha.bin (" + error + ")\n"), std::string::npos)
        << result.Describe();
    EXPECT_FALSE(fs::exists(folder / "alpha.bin"));
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchUnwritableOutputTest,
                         testing::Values(CUnwritableCase{"ReadOnlyFolder", "read-only",
                                                         "Read-only file system"}),
                         [](const testing::TestParamInfo<CUnwritableCase>& info) {
                             return std::string(info.param.label);
                         });

// A missing output folder is made with its parents, as the Extract dialog
// makes it; one that cannot be made is reported once, before any scan.
TEST(BatchFailureTest, MissingOutputFolderIsMadeWithItsParents) {
    CBatchRun run;
    const fs::path folder = run.Folder() / "not" / "there" / "yet";
    const CRunResult result = run.ExtractInto(folder.string(), {Fixture("uu-single.txt")});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 0) << result.Describe();
    ASSERT_TRUE(fs::exists(folder / "alpha.bin")) << result.Describe();
    EXPECT_TRUE(ReadWholeFile(folder / "alpha.bin") == Original("alpha.bin"));
}

TEST(BatchFailureTest, OutputFolderThatCannotBeMadeStopsTheRunBeforeTheScan) {
    CBatchRun run;
    std::ofstream(run.Folder() / "plain-file") << "a file";
    const fs::path folder = run.Folder() / "plain-file" / "out";
    const CRunResult result =
        run.ExtractInto(folder.string(), {Fixture("uu-single.txt"), Fixture("xx-single.txt")});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 1) << result.Describe();
    const std::string said =
        "cannot make the output folder " + folder.string() + ": Not a directory\n";
    const size_t at = result.m_strStderr.find(said);
    ASSERT_NE(at, std::string::npos) << result.Describe();
    EXPECT_EQ(result.m_strStderr.find(said, at + 1), std::string::npos) << "said more than once";
    EXPECT_EQ(result.m_strStdout.find("Processing file"), std::string::npos) << result.Describe();
    EXPECT_EQ(result.m_strStdout, "") << result.Describe();
}

TEST(BatchFailureTest, FullDiskFailsTheRunAndLeavesNoHalfFile) {
    CBatchRun run;
    const fs::path small = run.Folder() / "small";
    // One page: the first output fits, the next ones do not.
    CScratchMount mount(small, "size=4k");
    if (!mount.Mounted()) GTEST_SKIP() << "no right to mount a small file system here";
    const CRunResult result = run.ExtractInto(
        small.string(),
        {Fixture("uu-three-parts.txt"), Fixture("uu-single.txt"), Fixture("xx-single.txt")});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 1) << result.Describe();
    EXPECT_NE(ErrorsOf(result).find(": No space left on device"), std::string::npos)
        << result.Describe();
    // The first output stayed and is whole; the ones that failed were removed.
    const auto outputs = CBatchRun::FilesIn(small);
    EXPECT_EQ(outputs.size(), 1u) << result.Describe();
    for (const auto& [name, bytes] : outputs)
        EXPECT_TRUE(bytes == Original(name)) << name << " is not whole\n" << result.Describe();
}

}  // namespace
