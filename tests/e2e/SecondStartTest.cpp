// Two real copies of the program: a window that runs, and later starts that
// hand it their files or commands over the single-instance channel.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/BatchRunFixture.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStartMs = 20000;
constexpr int kSecondStartMs = 20000;

// Waits until the file at path holds exactly the bytes expected; the
// running copy writes it after it has answered.
bool WaitForContent(const fs::path& path, const std::string& expected) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kStartMs);
    while (Clock::now() < deadline) {
        if (fs::exists(path) && ReadWholeFile(path) == expected) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class SecondStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
#ifndef QDX_PROGRAM_HAS_WINDOW
        GTEST_SKIP() << "the program was built without the window";
#endif
        for (const char* name : {"run", "config", "home", "out", "out2"})
            fs::create_directories(dir.Path() / name);
        fs::permissions(dir.Path() / "run", fs::perms::owner_all, fs::perm_options::replace);
        socket = dir.Path() / "run" / "QDXWin" / "QDXWin";
    }

    // The copies share the runtime folder and never see the user's own
    // settings. A window start needs a display: Qt's offscreen one, and a
    // DISPLAY for the program's test whether a desktop is there.
    CRunOptions Options(bool window) const {
        CRunOptions options;
        options.m_aEnvironment = {
            {"XDG_RUNTIME_DIR", (dir.Path() / "run").string()},
            {"XDG_CONFIG_HOME", (dir.Path() / "config").string()},
            {"HOME", (dir.Path() / "home").string()},
            {"QT_QPA_PLATFORM", "offscreen"},
            {"DISPLAY", window ? ":0" : ""},
            {"WAYLAND_DISPLAY", ""},
        };
        return options;
    }

    CRunResult Send(const std::string& commands) const {
        CRunOptions options = Options(false);
        options.m_nTimeoutMs = kSecondStartMs;
        return RunQdx({"--send=" + commands}, options);
    }

    // What the later starts do while the window runs. False at the first
    // step that went wrong (the window is then killed).
    bool LaterStarts(int pid) {
        if (!WaitForFileWhileRunning(socket.string(), pid, kStartMs)) {
            ADD_FAILURE() << "the window never listened at " << socket;
            return false;
        }
        const fs::path out = dir.Path() / "out";
        const CRunResult sent = Send("[open(\"" + e2e::Fixture("uu-single.txt") +
                                     "\")][extract(\"" + out.string() + "\")]");
        EXPECT_EQ(sent.m_nExitStatus, 0) << sent.Describe();
        EXPECT_EQ(sent.m_strStderr, "");
        if (!WaitForContent(out / "alpha.bin", e2e::Original("alpha.bin"))) {
            ADD_FAILURE() << "alpha.bin never came out right in " << out;
            return false;
        }

        // A window start with a file name (relative to its own working
        // folder) hands it over and ends.
        CRunOptions second = Options(true);
        second.m_strWorkingDir = e2e::kFixtures.string();
        second.m_nTimeoutMs = kSecondStartMs;
        const CRunResult handed = RunQdx({"xx-single.txt"}, second);
        EXPECT_TRUE(handed.Exited()) << handed.Describe();
        EXPECT_EQ(handed.m_nExitStatus, 0) << handed.Describe();
        if (handed.m_nExitStatus != 0) return false;

        // Both files are in the window now.
        const fs::path out2 = dir.Path() / "out2";
        const CRunResult extracted = Send("[extract(\"" + out2.string() + "\")]");
        EXPECT_EQ(extracted.m_nExitStatus, 0) << extracted.Describe();
        EXPECT_TRUE(WaitForContent(out2 / "alpha.bin", e2e::Original("alpha.bin")));
        EXPECT_TRUE(WaitForContent(out2 / "gamma.bin", e2e::Original("gamma.bin")));

        const CRunResult refused = Send("[bogus]");
        EXPECT_EQ(refused.m_nExitStatus, 1);
        EXPECT_EQ(refused.m_strStderr,
                  "qdx32win: the running copy refused the request: unknown command \"bogus\"\n");

        const CRunResult quit = Send("[quit()]");
        EXPECT_EQ(quit.m_nExitStatus, 0) << quit.Describe();
        return quit.m_nExitStatus == 0;
    }

    TempDir dir;
    fs::path socket;
};

TEST_F(SecondStartTest, LaterStartsHandTheirWorkToTheRunningWindow) {
    CRunOptions first = Options(true);
    // The whole exchange is bounded: at the limit the window is killed.
    first.m_nTimeoutMs = 90000;
    first.m_whileRunning = [this](int pid) {
        if (!LaterStarts(pid)) ::kill(pid, SIGKILL);
    };
    const CRunResult window = RunQdx({}, first);
    EXPECT_TRUE(window.Exited()) << window.Describe();
    EXPECT_EQ(window.m_nExitStatus, 0) << window.Describe();
    // The window took its socket with it.
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket)));

    // With no window running, a script hears so.
    const CRunResult alone = Send("[quit()]");
    EXPECT_EQ(alone.m_nExitStatus, 1);
    EXPECT_EQ(alone.m_strStderr, "qdx32win: no running copy to send to\n");
}

}  // namespace
