// The child-process runner the end-to-end tests stand on.

#include "support/RunProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "support/TempDir.h"

namespace {

// Each test drives the runner through sh -c scripts, so floods of output, sleeps and signals come
// from the shell itself.
const char* const kShell = "/bin/sh";

TEST(RunProgramTest, CapturesBothStreamsAndTheExitStatus) {
    // More than a pipe holds on both streams, so that reading one while the
    // other fills up is needed.
    const CRunResult result = RunProgram(
        kShell, {"-c",
                 "i=0; while [ $i -lt 3000 ]; do echo out$i; echo err$i >&2; i=$((i+1)); "
                 "done; exit 3"});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_nExitStatus, 3);
    // rfind at position 0 is a prefix check: the first lines arrive, in order, with nothing lost
    // before them.
    EXPECT_EQ(result.m_strStdout.rfind("out0\nout1\n", 0), 0u);
    EXPECT_NE(result.m_strStdout.find("out2999\n"), std::string::npos);
    // No stderr text may leak into stdout; the two streams stay apart.
    EXPECT_EQ(result.m_strStdout.find("err"), std::string::npos);
    EXPECT_NE(result.m_strStderr.find("err2999\n"), std::string::npos);
}

TEST(RunProgramTest, PassesArgumentsEnvironmentAndFolderUnchanged) {
    TempDir dir;
    CRunOptions options;
    options.m_aEnvironment = {{"QDX_RUN_TEST", "a b\"c"}};
    options.m_strWorkingDir = dir.Path().string();
    // "sh" becomes $0 and "x *y" becomes $1; the space and star would change under word splitting
    // or globbing. printf adds no newline, so the comparison below is exact.
    const CRunResult result = RunProgram(
        kShell, {"-c", "printf '%s|%s|%s' \"$1\" \"$QDX_RUN_TEST\" \"$(pwd)\"", "sh", "x *y"},
        options);
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_strStdout, "x *y|a b\"c|" + dir.Path().string());
}

TEST(RunProgramTest, StandardInputIsEmpty) {
    // cat reads until end of input, so "done\n" alone shows it got nothing and did not wait.
    const CRunResult result = RunProgram(kShell, {"-c", "cat; echo done"});
    ASSERT_TRUE(result.Exited()) << result.Describe();
    EXPECT_EQ(result.m_strStdout, "done\n");
}

TEST(RunProgramTest, KillsAChildThatOutlivesTheLimit) {
    CRunOptions options;
    options.m_nTimeoutMs = 300;
    // exec makes the sleep the child itself, and 300 ms is far below its 30 s; "started\n" shows
    // output read before the kill is kept.
    const CRunResult result = RunProgram(kShell, {"-c", "echo started; exec sleep 30"}, options);
    EXPECT_TRUE(result.m_bStarted);
    EXPECT_TRUE(result.m_bTimedOut);
    EXPECT_FALSE(result.Exited());
    EXPECT_EQ(result.m_strStdout, "started\n");
}

TEST(RunProgramTest, ReportsASignalAndAMissingProgram) {
    // $$ is the shell's own pid, so the child dies of SIGSEGV instead of exiting.
    const CRunResult killed = RunProgram(kShell, {"-c", "kill -SEGV $$"});
    EXPECT_FALSE(killed.Exited());
    EXPECT_EQ(killed.m_nSignal, SIGSEGV);

    const CRunResult missing = RunProgram("/nonexistent/program", {});
    EXPECT_FALSE(missing.m_bStarted);
    EXPECT_FALSE(missing.m_strError.empty());
}

}  // namespace
