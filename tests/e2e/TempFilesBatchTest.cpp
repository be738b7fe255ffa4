// The built program never leaves a temporary file ("~QDX<number>.TMP")
// behind: not in the working folder, not in the system's temporary folder
// and not in the output folder, whether the output decoded, failed, or
// ended without its end.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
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

// ------------------------------------------------------------------ interrupt

// A BinHex posting of macutils' binhex, as one article, long enough that
// its collection passes many message pumps (one every 256 lines): a MB of
// noise in the data fork.
std::string LargeBinHexPosting(const fs::path& folder) {
    const std::string name = "large.bin";
    std::string data(1 << 20, '\0');
    uint32_t s = 12345;
    for (char& c : data) {
        s = s * 1103515245u + 12345u;
        c = static_cast<char>(s >> 16);
    }
    // MacBinary: a 128-byte header (name, type, creator, fork lengths), the
    // data fork padded to 128 bytes, no resource fork.
    std::string macBinary(128, '\0');
    macBinary[1] = static_cast<char>(name.size());
    macBinary.replace(2, name.size(), name);
    macBinary.replace(65, 8, "BINA????");
    const uint32_t length = static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) macBinary[83 + i] = static_cast<char>(length >> (24 - 8 * i));
    macBinary += data + std::string((128 - data.size() % 128) % 128, '\0');
    const fs::path in = folder / "large.macbin";
    const fs::path out = folder / "large.hqx";
    std::ofstream(in, std::ios::binary) << macBinary;
    const CRunResult made =
        RunProgram("/bin/sh", {"-c", "binhex < '" + in.string() + "' > '" + out.string() + "'"});
    if (!made.Exited() || made.m_nExitStatus != 0) return {};
    const std::string posting = "Subject: large.bin\n\n" + ReadWholeFile(out);
    fs::remove(in);
    fs::remove(out);
    const fs::path input = folder / "large-posting.txt";
    std::ofstream(input, std::ios::binary) << posting;
    return input.string();
}

// An interrupt while the BinHex characters are collected is the batch
// run's abort: the temporary file and the unfinished output are removed,
// the run fails, and the program ends on its own. The program pauses once
// its temporary file exists (QDX_TEST_PAUSE_AT_TEMP_FILE) and the interrupt
// comes then, so the collection cannot have ended before it.
TEST(TempFilesInterruptTest, InterruptWhileCollectingLeavesNothingBehind) {
    if (::access("/usr/bin/binhex", X_OK) != 0) GTEST_SKIP() << "needs macutils' binhex";
    CBatchRun run;
    const fs::path work = run.Folder() / "work";
    fs::create_directories(work);
    run.WritePreferences("WorkingDir=" + work.string() + "\n");
    const std::string input = LargeBinHexPosting(run.Folder());
    ASSERT_FALSE(input.empty());

    const fs::path marker = run.Folder() / "paused";
    std::atomic<bool> interrupted{false};
    std::atomic<bool> sawTempFile{false};
    CRunOptions options = run.Options();
    options.m_aEnvironment.emplace_back("QDX_TEST_PAUSE_AT_TEMP_FILE", marker.string());
    options.m_whileRunning = [&](int pid) {
        // Waits for the marker, never longer than the run may take.
        if (!WaitForFileWhileRunning(marker.string(), pid, options.m_nTimeoutMs - 5000)) return;
        sawTempFile = !TempFilesIn(work).empty();
        ::kill(pid, SIGINT);
        interrupted = true;
    };
    const CRunResult result =
        RunQdx({"--outdir=" + run.OutFolder().string(), "--extract", input}, options);

    ASSERT_TRUE(interrupted) << "the run never paused at its temporary file\n" << result.Describe();
    EXPECT_TRUE(sawTempFile) << "paused before its temporary file existed";
    ASSERT_TRUE(result.Exited()) << result.Describe();
    // 128 + SIGINT, as a shell expects of a program that Ctrl+C stopped.
    EXPECT_EQ(result.m_nExitStatus, 130) << result.Describe();
    EXPECT_NE(result.m_strStderr.find("interrupted"), std::string::npos) << result.Describe();
    EXPECT_NE(ErrorsOf(result).find("Operation Aborted!"), std::string::npos) << result.Describe();
    EXPECT_TRUE(run.Outputs().empty()) << result.Describe();
    EXPECT_TRUE(fs::is_empty(work)) << Joined(TempFilesIn(work)) << result.Describe();
}

}  // namespace
