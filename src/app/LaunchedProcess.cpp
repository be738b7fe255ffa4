/*
 * Tracks whether a detached process has ended. It polls a pidfd without waiting where that syscall
 * exists, and otherwise sends a signal-0 probe. Once the result is true it is kept in m_bEnded.
 */
#include "app/LaunchedProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace {

int OpenPidFd(int64_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

}  // namespace

CLaunchedProcess::CLaunchedProcess(int64_t pid) : m_nPid(pid) {
    // A pid of zero or less counts as ended at once, and no descriptor is opened.
    if (pid <= 0) {
        m_bEnded = true;
        return;
    }
    m_nPidFd = OpenPidFd(pid);
    // Gone already (and reaped) before it could be watched.
    if (m_nPidFd < 0 && errno == ESRCH) m_bEnded = true;
}

CLaunchedProcess::~CLaunchedProcess() {
    if (m_nPidFd >= 0) ::close(m_nPidFd);
}

bool CLaunchedProcess::HasEnded() {
    if (m_bEnded) return true;
    if (m_nPidFd >= 0) {
        // Readable once the process has exited, reaped or not.
        pollfd watched{m_nPidFd, POLLIN, 0};
        m_bEnded = ::poll(&watched, 1, 0) > 0;
    } else {
        // Signal 0 is never delivered. Only ESRCH counts as gone; EPERM means the process exists
        // under another user, so the wait goes on.
        m_bEnded = ::kill(static_cast<pid_t>(m_nPid), 0) != 0 && errno == ESRCH;
    }
    return m_bEnded;
}
