#pragma once
// Runs a program as a child process for end-to-end tests: arguments as
// given (no shell), standard input from /dev/null or a pipe that carries a
// given text, standard output and error captured, and a time limit after
// which the child is killed.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct CRunOptions {
    // Variables set (or replaced) in the child's environment.
    std::vector<std::pair<std::string, std::string>> m_aEnvironment;
    // The child's working folder; the caller's when empty.
    std::string m_strWorkingDir;
    // When set, standard input is a pipe that carries this text and then
    // ends; /dev/null otherwise.
    std::optional<std::string> m_oStdin;
    // After this many milliseconds the child is killed.
    int m_nTimeoutMs = 60000;
    // Runs on a thread of its own while the child runs, given the child's
    // process id (to send it a signal at a chosen moment); joined before
    // RunProgram returns.
    std::function<void(int pid)> m_whileRunning;
};

struct CRunResult {
    bool m_bStarted = false;   // the child could be started at all
    bool m_bTimedOut = false;  // killed at the time limit
    int m_nExitStatus = -1;    // the exit status when the child exited
    int m_nSignal = 0;         // the signal that ended the child, 0 when it exited
    std::string m_strStdout;
    std::string m_strStderr;
    std::string m_strError;  // why the child could not be started

    bool Exited() const { return m_bStarted && !m_bTimedOut && m_nSignal == 0; }
    // What happened, for test failure messages.
    std::string Describe() const;
};

// Runs program with arguments (argv[0] is the program path).
CRunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const CRunOptions& options = {});

// Runs the program under test (QDX_PROGRAM_PATH, set by the build).
CRunResult RunQdx(const std::vector<std::string>& arguments, const CRunOptions& options = {});

// Waits while the child pid runs for the file at path to appear (the
// program's test pause writes it), at most timeoutMs. True when it did.
bool WaitForFileWhileRunning(const std::string& path, int pid, int timeoutMs);
