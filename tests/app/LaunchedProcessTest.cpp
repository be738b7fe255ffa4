/*
 * Checks that CLaunchedProcess reports a spawned child as ended only once it has exited. The test
 * spawns cat on a pipe it controls, so it decides when that happens.
 */
#include "app/LaunchedProcess.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

TEST(LaunchedProcessTest, EndsWhenTheProcessHasExited) {
    // cat runs until its input closes: the test decides when it ends.
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    // The child must not keep the write end open, or closing it in the test would never give cat
    // end of input.
    posix_spawn_file_actions_addclose(&actions, input[1]);
    char cat[] = "cat";
    char* argv[] = {cat, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);

    CLaunchedProcess process(pid);
    EXPECT_EQ(process.Pid(), pid);
    EXPECT_FALSE(process.HasEnded());
    ::close(input[1]);
    int status = 0;
    // The test reaps the child itself. HasEnded must still answer true afterwards, and must keep
    // answering true on a second call.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(process.HasEnded());
    EXPECT_TRUE(process.HasEnded());
}

TEST(LaunchedProcessTest, NoProcessHasEnded) {
    // A pid of 0 stands for no process, which counts as already ended.
    CLaunchedProcess none(0);
    EXPECT_TRUE(none.HasEnded());
}

}  // namespace
