#pragma once
// A program started for an output, watched until it ends. It is no child
// of ours (it was started detached, so that it outlives the window), so it
// is watched through a process file descriptor, which also stays right when
// its number is reused; where the system has none, by asking whether the
// number still names a process.

#include <cstdint>

class CLaunchedProcess {
  public:
    explicit CLaunchedProcess(int64_t pid);
    ~CLaunchedProcess();
    CLaunchedProcess(const CLaunchedProcess&) = delete;
    CLaunchedProcess& operator=(const CLaunchedProcess&) = delete;

    // Whether the process has ended; once it said so, it stays so.
    bool HasEnded();
    int64_t Pid() const { return m_nPid; }

  private:
    int64_t m_nPid;
    int m_nPidFd = -1;
    bool m_bEnded = false;
};
