#pragma once
// A lock file beside the channel's socket. A copy holds it while it looks
// at the socket path and starts listening there, and while it stops
// listening and removes the socket: two copies started at the same moment
// then never both take the path, and a copy that ends never removes the
// socket of another.

#include <string>

class CChannelLock {
  public:
    // Opens (or makes, mode 0600) the file at path and locks it, waiting at
    // most timeoutMs for a copy that holds it. A symbolic link at path is
    // never followed.
    CChannelLock(const std::string& path, int timeoutMs);
    ~CChannelLock();
    CChannelLock(const CChannelLock&) = delete;
    CChannelLock& operator=(const CChannelLock&) = delete;

    bool IsHeld() const { return m_bHeld; }
    // Why the lock is not held; empty when it is.
    const std::string& Problem() const { return m_strProblem; }

  private:
    int m_fd = -1;
    bool m_bHeld = false;
    std::string m_strProblem;
};
