#include "app/ChannelLock.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <thread>

CChannelLock::CChannelLock(const std::string& path, int timeoutMs) {
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_strProblem = "cannot open " + path + ": " + ::strerror(errno);
        return;
    }
    // The lock is held only for a few system calls at a time, so a short
    // wait between tries costs nothing noticeable.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_bHeld = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            m_strProblem = "cannot lock " + path + ": " + ::strerror(errno);
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            m_strProblem = path + " is locked by another copy";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

CChannelLock::~CChannelLock() {
    // Closing the file releases the lock.
    if (m_fd >= 0) ::close(m_fd);
}
