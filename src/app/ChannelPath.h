#pragma once
// Where the single-instance channel's socket lives, and the checks that keep
// other users out of it. The socket sits in a folder of this user that
// nobody else may enter: $XDG_RUNTIME_DIR/QDXWin when the session has a
// private runtime folder, else ${TMPDIR:-/tmp}/QDXWin-<uid>. A folder or
// socket that fails a check is never used, so another user can neither
// listen in place of the running copy nor send it requests.

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

// The name of the socket in its folder, and of the folder in the runtime
// folder.
inline constexpr const char* kChannelName = "QDXWin";

// Why an entry, as lstat describes it, may not hold the socket: not a
// directory (a symbolic link is not one), owned by another user, or open to
// group or others. Empty when it may.
std::string FolderProblem(const struct stat& st, uid_t uid);

// Why an entry, as lstat describes it, is not to be connected to: not a
// socket (a symbolic link is not one), or owned by another user. Empty when
// it may be.
std::string SocketProblem(const struct stat& st, uid_t uid);

// $XDG_RUNTIME_DIR, as lstat describes it, is used when it is a directory of
// this user with mode 0700.
bool IsPrivateRuntimeFolder(const struct stat& st, uid_t uid);

struct CChannelLocation {
    std::string m_strFolder;
    std::string m_strSocket;  // m_strFolder + "/QDXWin"
    // Why the channel is off; empty when it is on.
    std::string m_strProblem;

    bool IsOn() const { return m_strProblem.empty(); }
};

// Chooses the folder from the values of XDG_RUNTIME_DIR and TMPDIR (null or
// empty when unset), makes it with mode 0700 when it is missing and checks
// it. An existing folder that fails FolderProblem turns the channel off.
CChannelLocation LocateChannel(const char* xdgRuntimeDir, const char* tmpDir);
// The same from the process's environment.
CChannelLocation LocateChannel();

// What a client checks before it connects: empty when lstat finds a socket
// of this user at path, otherwise why it does not connect.
std::string CheckSocketBeforeConnect(const std::string& path);

// The user id of the process at the other end of a connected Unix socket;
// nothing when the system does not say.
std::optional<uid_t> PeerUid(int fd);

// What is at the socket path.
enum class ESocketState {
    Missing,   // nothing
    Live,      // a socket of this user that a copy listens on
    Stale,     // a socket of this user that nobody listens on any more
    Unusable,  // anything else: never touched
};
// Finds out by lstat and a connection attempt that is closed at once. For
// Unusable, problem (when given) says why.
ESocketState ProbeSocket(const std::string& path, std::string* problem = nullptr);
