/*
 * Decides where the channel's socket lives and checks every entry on that path with lstat, so a
 * symbolic link is seen as itself and never followed. LocateChannel picks the folder, then
 * PrepareFolder makes it and vets it through FolderProblem. Clients call CheckSocketBeforeConnect
 * before connecting. ProbeSocket adds a connection attempt to the same lstat checks, to tell a
 * listening socket from a stale one.
 */
#include "app/ChannelPath.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Keeps only the permission bits; for example, a folder mode of 040755 gives "0755".
std::string OctalMode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::string OwnerProblem(const struct stat& st, uid_t uid) {
    if (st.st_uid == uid) return {};
    return "belongs to user " + std::to_string(st.st_uid) + ", not to user " + std::to_string(uid);
}

bool IsSet(const char* value) {
    return value && *value;
}

// A socket path must fit into sockaddr_un with its closing zero.
constexpr size_t kMaxSocketPath = sizeof(sockaddr_un{}.sun_path) - 1;

// Makes folder (mode 0700) when it is missing, then checks what is there.
std::string PrepareFolder(const std::string& folder) {
    // An existing entry is not accepted as it stands; the lstat below checks whatever is at
    // folder, whoever made it.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return "cannot make " + folder + ": " + ::strerror(errno);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return "cannot read " + folder + ": " + ::strerror(errno);
    const std::string problem = FolderProblem(st, ::getuid());
    return problem.empty() ? problem : folder + " " + problem;
}

class CSocketFd {
  public:
    // The socket is non-blocking, so ProbeSocket's connect returns at once instead of waiting on a
    // busy listener. On failure it holds -1, which the caller checks.
    CSocketFd() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
    ~CSocketFd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    CSocketFd(const CSocketFd&) = delete;
    CSocketFd& operator=(const CSocketFd&) = delete;
    int Get() const { return m_fd; }

  private:
    int m_fd;
};

}  // namespace

std::string FolderProblem(const struct stat& st, uid_t uid) {
    if (S_ISLNK(st.st_mode)) return "is a symbolic link";
    if (!S_ISDIR(st.st_mode)) return "is not a folder";
    std::string problem = OwnerProblem(st, uid);
    if (!problem.empty()) return problem;
    // Any group or other bit fails the folder: 0750 and 0701 do, 0700 passes.
    if ((st.st_mode & 077) != 0)
        return "is open to other users (mode " + OctalMode(st.st_mode) + ")";
    return {};
}

std::string SocketProblem(const struct stat& st, uid_t uid) {
    if (S_ISLNK(st.st_mode)) return "is a symbolic link";
    if (!S_ISSOCK(st.st_mode)) return "is not a socket";
    return OwnerProblem(st, uid);
}

bool IsPrivateRuntimeFolder(const struct stat& st, uid_t uid) {
    // Stricter than FolderProblem, which checks only group and other bits: 0500 passes there but
    // fails here, so the /tmp fallback is used instead.
    return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 07777) == 0700;
}

CChannelLocation LocateChannel(const char* xdgRuntimeDir, const char* tmpDir) {
    const uid_t uid = ::getuid();
    CChannelLocation location;
    struct stat st {};
    if (IsSet(xdgRuntimeDir) && ::lstat(xdgRuntimeDir, &st) == 0 &&
        IsPrivateRuntimeFolder(st, uid)) {
        location.m_strFolder = std::string(xdgRuntimeDir) + "/" + kChannelName;
    } else {
        const std::string temp = IsSet(tmpDir) ? tmpDir : "/tmp";
        // For example, with TMPDIR unset and uid 1000 the folder is /tmp/QDXWin-1000.
        location.m_strFolder = temp + "/" + kChannelName + "-" + std::to_string(uid);
    }
    location.m_strSocket = location.m_strFolder + "/" + kChannelName;
    // The length is checked first, so a path that is too long leaves the folder unmade.
    if (location.m_strSocket.size() > kMaxSocketPath)
        location.m_strProblem = "the socket path " + location.m_strSocket + " is too long";
    else
        location.m_strProblem = PrepareFolder(location.m_strFolder);
    return location;
}

CChannelLocation LocateChannel() {
    return LocateChannel(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"));
}

std::string CheckSocketBeforeConnect(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return path + ": " + ::strerror(errno);
    const std::string problem = SocketProblem(st, ::getuid());
    return problem.empty() ? problem : path + " " + problem;
}

std::optional<uid_t> PeerUid(int fd) {
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    // A reply of any other size is treated as no answer.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

ESocketState ProbeSocket(const std::string& path, std::string* problem) {
    auto unusable = [problem](std::string why) {
        if (problem) *problem = std::move(why);
        return ESocketState::Unusable;
    };
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return ESocketState::Missing;
        return unusable(path + ": " + ::strerror(errno));
    }
    const std::string why = SocketProblem(st, ::getuid());
    if (!why.empty()) return unusable(path + " " + why);
    // This check comes after lstat, so a long path that does not exist still reports Missing.
    if (path.size() > kMaxSocketPath) return unusable(path + " is too long for a socket");

    const CSocketFd fd;
    if (fd.Get() < 0) return unusable(std::string("no socket: ") + ::strerror(errno));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // No terminator is copied; the zeroed address, together with the size limit above, leaves a
    // closing zero in place.
    path.copy(address.sun_path, path.size());
    if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return ESocketState::Live;
    switch (errno) {
        case EAGAIN:  // a listener whose queue of connections is full
        case EINPROGRESS:
            return ESocketState::Live;
        case ECONNREFUSED:
            return ESocketState::Stale;
        // The socket may vanish between lstat and connect, which counts as Missing.
        case ENOENT:
            return ESocketState::Missing;
        default:
            return unusable(path + ": " + ::strerror(errno));
    }
}
