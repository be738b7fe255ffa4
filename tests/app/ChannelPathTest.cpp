/*
 * Tests how the channel's locations are checked and chosen. It starts with the stat checks
 * FolderProblem, SocketProblem and IsPrivateRuntimeFolder over hand-made stat records. It then
 * runs LocateChannel on real folders, and ProbeSocket and CheckSocketBeforeConnect on real
 * sockets, links and files. Finally it covers PeerUid on connected and unconnected descriptors,
 * and CChannelLock between two holders of one path. Every test that needs files builds them inside
 * its own TempDir.
 */
#include "app/ChannelPath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/ChannelLock.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Only the type bits, the permission bits and the owner are set, and every other field is zero;
// the cases below vary just these.
struct stat Entry(mode_t type, mode_t permissions, uid_t uid) {
    struct stat st {};
    st.st_mode = type | permissions;
    st.st_uid = uid;
    return st;
}

// A Unix socket bound at a path; listening unless told otherwise. Closing
// it leaves the file behind, as a copy that died does.
class CBoundSocket {
  public:
    // If any step (socket, bind or listen) fails, Ok stays false; the destructor still closes the
    // descriptor if it was opened.
    explicit CBoundSocket(const std::string& path, bool listen = true)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // At most sun_path's size minus one bytes are copied into the zeroed address, so the path
        // stays NUL-terminated; a longer path is cut short.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        m_bOk = m_fd >= 0 &&
                ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                (!listen || ::listen(m_fd, 4) == 0);
    }
    ~CBoundSocket() { Close(); }
    CBoundSocket(const CBoundSocket&) = delete;
    CBoundSocket& operator=(const CBoundSocket&) = delete;
    bool Ok() const { return m_bOk; }
    // Setting m_fd to -1 makes a later Close or the destructor do nothing, so the descriptor is
    // closed only once.
    void Close() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

  private:
    int m_fd;
    bool m_bOk = false;
};

mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    // lstat reports a link itself, not its target; the mask drops the file-type bits and keeps the
    // permissions with the setuid, setgid and sticky bits.
    return st.st_mode & 07777;
}

TEST(ChannelPathTest, FolderAndSocketChecksOverStat) {
    const uid_t me = 1000;
    const uid_t other = 1001;
    // Each row gives the expected FolderProblem and SocketProblem text, where empty means
    // accepted. A folder may lack owner bits (0500), but any group or other bit fails, with the
    // mode shown in octal. A socket's mode is not judged (0777 passes). A link fails both checks
    // with the same text.
    struct Case {
        struct stat st;
        std::string folder;
        std::string socket;
    } cases[] = {
        {Entry(S_IFDIR, 0700, me), "", "is not a socket"},
        {Entry(S_IFDIR, 0500, me), "", "is not a socket"},
        {Entry(S_IFDIR, 0750, me), "is open to other users (mode 0750)", "is not a socket"},
        {Entry(S_IFDIR, 0701, me), "is open to other users (mode 0701)", "is not a socket"},
        {Entry(S_IFDIR, 0700, other), "belongs to user 1001, not to user 1000", "is not a socket"},
        {Entry(S_IFLNK, 0777, me), "is a symbolic link", "is a symbolic link"},
        {Entry(S_IFREG, 0600, me), "is not a folder", "is not a socket"},
        {Entry(S_IFSOCK, 0600, me), "is not a folder", ""},
        {Entry(S_IFSOCK, 0777, me), "is not a folder", ""},
        {Entry(S_IFSOCK, 0600, other), "is not a folder", "belongs to user 1001, not to user 1000"},
    };
    for (const Case& c : cases) {
        // The mode printed in octal names the failing row.
        EXPECT_EQ(FolderProblem(c.st, me), c.folder) << std::oct << c.st.st_mode;
        EXPECT_EQ(SocketProblem(c.st, me), c.socket) << std::oct << c.st.st_mode;
    }
    EXPECT_TRUE(IsPrivateRuntimeFolder(Entry(S_IFDIR, 0700, me), me));
    EXPECT_FALSE(IsPrivateRuntimeFolder(Entry(S_IFDIR, 0755, me), me));
    // Stricter than FolderProblem: 0500, which FolderProblem accepts, fails here, as do group
    // bits, another owner and a link.
    EXPECT_FALSE(IsPrivateRuntimeFolder(Entry(S_IFDIR, 0500, me), me));
    EXPECT_FALSE(IsPrivateRuntimeFolder(Entry(S_IFDIR, 0700, other), me));
    EXPECT_FALSE(IsPrivateRuntimeFolder(Entry(S_IFLNK, 0700, me), me));
}

TEST(ChannelPathTest, FolderChoiceAndCreation) {
    TempDir dir;
    const std::string uid = std::to_string(::getuid());
    const fs::path runtime = dir.Path() / "run";
    const fs::path temp = dir.Path() / "tmp";
    fs::create_directories(runtime);
    fs::create_directories(temp);
    // owner_all with replace makes the runtime folder exactly 0700, the private case.
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);

    // A private runtime folder holds the channel's folder, made with mode 0700.
    CChannelLocation location = LocateChannel(runtime.c_str(), temp.c_str());
    EXPECT_TRUE(location.IsOn()) << location.m_strProblem;
    // The channel's folder is named QDXWin, and the socket inside it has the same name.
    EXPECT_EQ(location.m_strFolder, (runtime / "QDXWin").string());
    EXPECT_EQ(location.m_strSocket, (runtime / "QDXWin" / "QDXWin").string());
    EXPECT_EQ(ModeOf(runtime / "QDXWin"), 0700u);

    // A runtime folder open to others, or none: the temporary folder.
    fs::permissions(runtime, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::replace);
    // The runtime folder is now 0750, so it and the empty, null and absent values all fall back to
    // the temporary folder named with the uid; from the second pass on that folder exists already
    // and is used as it is.
    for (const char* xdg :
         {runtime.c_str(), "", static_cast<const char*>(nullptr), "/nonexistent/run"}) {
        location = LocateChannel(xdg, temp.c_str());
        EXPECT_TRUE(location.IsOn()) << location.m_strProblem;
        EXPECT_EQ(location.m_strFolder, (temp / ("QDXWin-" + uid)).string());
        EXPECT_EQ(location.m_strSocket, (temp / ("QDXWin-" + uid) / "QDXWin").string());
    }
    EXPECT_EQ(ModeOf(temp / ("QDXWin-" + uid)), 0700u);
}

TEST(ChannelPathTest, AFolderThatFailsACheckTurnsTheChannelOff) {
    TempDir dir;
    const std::string name = "QDXWin-" + std::to_string(::getuid());
    struct Case {
        std::string what;
        void (*plant)(const fs::path& at, const fs::path& elsewhere);
        std::string problem;
    } cases[] = {
        {"wrong mode",
         [](const fs::path& at, const fs::path&) {
             fs::create_directory(at);
             fs::permissions(at, fs::perms::owner_all | fs::perms::others_exec,
                             fs::perm_options::replace);
         },
         "is open to other users (mode 0701)"},
        {"symbolic link to a private folder",
         [](const fs::path& at, const fs::path& elsewhere) {
             fs::create_directory(elsewhere);
             fs::permissions(elsewhere, fs::perms::owner_all, fs::perm_options::replace);
             // The link's target is private and belongs to this user, yet the link alone is
             // refused.
             fs::create_directory_symlink(elsewhere, at);
         },
         "is a symbolic link"},
        {"not a folder", [](const fs::path& at, const fs::path&) { std::ofstream(at) << "x"; },
         "is not a folder"},
    };
    for (const Case& c : cases) {
        const fs::path temp = dir.Path() / c.what;
        fs::create_directories(temp);
        // Each case plants its obstacle at the exact folder name LocateChannel would make, in its
        // own temporary folder; the null runtime folder sends LocateChannel there.
        c.plant(temp / name, temp / "elsewhere");
        const CChannelLocation location = LocateChannel(nullptr, temp.c_str());
        EXPECT_FALSE(location.IsOn()) << c.what;
        // The problem text is the path, a space, then the failed check's text.
        EXPECT_EQ(location.m_strProblem, (temp / name).string() + " " + c.problem) << c.what;
    }

    // The folder is never created: this path, with the QDXWin-<uid> folder and socket names added,
    // is longer than the 108 bytes sockaddr_un's sun_path holds on Linux.
    const std::string deep = (dir.Path() / std::string(120, 'd')).string();
    const CChannelLocation tooLong = LocateChannel(nullptr, deep.c_str());
    EXPECT_FALSE(tooLong.IsOn());
    EXPECT_NE(tooLong.m_strProblem.find("is too long"), std::string::npos) << tooLong.m_strProblem;
}

TEST(ChannelPathTest, WhatAClientConnectsTo) {
    TempDir dir;
    const std::string path = (dir.Path() / "s").string();
    const std::string link = (dir.Path() / "link").string();
    const std::string file = dir.Write("file", "x");
    const std::string missing = (dir.Path() / "missing").string();

    // Nothing is at the path yet: the probe says Missing and the pre-connect check gives a
    // non-empty problem.
    EXPECT_EQ(ProbeSocket(path), ESocketState::Missing);
    EXPECT_NE(CheckSocketBeforeConnect(missing), "");
    {
        CBoundSocket live(path);
        ASSERT_TRUE(live.Ok());
        EXPECT_EQ(CheckSocketBeforeConnect(path), "");
        // Bound and listening counts as Live.
        EXPECT_EQ(ProbeSocket(path), ESocketState::Live);
        // A link planted in the socket's place is never connected to, even
        // when it leads to a live socket of this user.
        fs::create_symlink(path, link);
        EXPECT_EQ(CheckSocketBeforeConnect(link), link + " is a symbolic link");
        std::string problem;
        EXPECT_EQ(ProbeSocket(link, &problem), ESocketState::Unusable);
        EXPECT_EQ(problem, link + " is a symbolic link");
    }
    // The copy ended without removing its socket.
    EXPECT_EQ(ProbeSocket(path), ESocketState::Stale);
    EXPECT_EQ(CheckSocketBeforeConnect(file), file + " is not a socket");
    EXPECT_EQ(ProbeSocket(file), ESocketState::Unusable);
    // Bound but not listening yet counts as nobody there.
    const std::string unlistened = (dir.Path() / "u").string();
    CBoundSocket bound(unlistened, false);
    ASSERT_TRUE(bound.Ok());
    // A connect to a socket that is bound but not listening is refused, the same answer a dead
    // copy's leftover socket gives, hence Stale.
    EXPECT_EQ(ProbeSocket(unlistened), ESocketState::Stale);
}

TEST(ChannelPathTest, PeerUidOfAConnectedSocket) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    // Both ends of a socketpair belong to this process, so each reports the caller's uid.
    EXPECT_EQ(PeerUid(pair[0]), ::getuid());
    EXPECT_EQ(PeerUid(pair[1]), ::getuid());
    ::close(pair[0]);
    ::close(pair[1]);
    // An invalid descriptor and a regular file, which has no peer, both give nullopt.
    EXPECT_EQ(PeerUid(-1), std::nullopt);
    TempDir dir;
    const int file = ::open(dir.Write("f", "x").c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(PeerUid(file), std::nullopt);
    ::close(file);
}

TEST(ChannelPathTest, OneCopyAtATimeHoldsTheLock) {
    TempDir dir;
    const std::string path = (dir.Path() / "QDXWin.lock").string();
    {
        const CChannelLock first(path, 0);
        ASSERT_TRUE(first.IsHeld()) << first.Problem();
        // The lock file is created readable and writable by its owner only.
        EXPECT_EQ(ModeOf(path), 0600u);
        const CChannelLock second(path, 0);
        // A second holder in the same process is turned away, so two CChannelLock objects on one
        // path do not share the lock.
        EXPECT_FALSE(second.IsHeld());
        EXPECT_EQ(second.Problem(), path + " is locked by another copy");
    }
    // The first two locks went out of scope above, which frees the lock for a new holder.
    const CChannelLock third(path, 0);
    EXPECT_TRUE(third.IsHeld()) << third.Problem();

    const std::string link = (dir.Path() / "link.lock").string();
    fs::create_symlink(path, link);
    // Through a symbolic link to the lock file, which third still holds, the lock is not taken
    // either.
    const CChannelLock throughLink(link, 0);
    EXPECT_FALSE(throughLink.IsHeld());
}

}  // namespace
