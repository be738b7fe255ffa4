#include "ui/InstanceChannel.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDialog>
#include <QLocalServer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/ChannelPath.h"
#include "support/RecordingRequestTarget.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Every wait in these tests ends on an event; this only bounds a failure.
constexpr int kWaitMs = 20000;

// Runs work on a thread of its own while this thread's event loop serves the
// channel, and waits until the work is done.
template <typename Work>
void WhileServing(Work work) {
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return thread->isFinished(); }, kWaitMs));
    thread->wait();
}

CChannelReply Send(const std::string& path, const std::string& request) {
    CChannelReply reply;
    WhileServing([&] { reply = SendToRunningCopy(path, request, kWaitMs); });
    return reply;
}

// A client that keeps to no rule: sends bytes as given (as much of them as
// the server takes), then reads until the server closes. Returns what came
// back; "(no connection)" when it could not connect.
std::string SendRawBytes(const std::string& path, const std::string& bytes) {
    std::string answer;
    WhileServing([&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            answer = "(no connection)";
            ::close(fd);
            return;
        }
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t put = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (put <= 0) break;  // the server stopped reading and closed
            sent += static_cast<size_t>(put);
        }
        char buffer[512];
        pollfd ready{fd, POLLIN, 0};
        while (::poll(&ready, 1, kWaitMs) > 0) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            answer.append(buffer, static_cast<size_t>(got));
        }
        ::close(fd);
    });
    return answer;
}

class InstanceChannelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir.Path() / "run");
        fs::permissions(dir.Path() / "run", fs::perms::owner_all, fs::perm_options::replace);
        location = LocateChannel((dir.Path() / "run").c_str(), nullptr);
        ASSERT_TRUE(location.IsOn()) << location.m_strProblem;
        file = dir.Write("news.eml", "text");
    }

    void StartServer() {
        server = std::make_unique<CInstanceServer>(target);
        std::string problem;
        ASSERT_EQ(server->Start(location, &problem), CInstanceServer::EStart::Serving) << problem;
    }

    // Nothing ran for the requests before: a request that runs now is the
    // first and only one the window sees.
    void ExpectNothingRanBefore() {
        target.m_bBusy = false;
        EXPECT_EQ(Send(location.m_strSocket, "[purge]").m_eAnswer, EChannelAnswer::Ok);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !target.m_strCalls.empty(); }, kWaitMs));
        EXPECT_EQ(target.m_strCalls, "purge");
    }

    TempDir dir;
    CChannelLocation location;
    std::string file;
    CRecordingRequestTarget target;
    std::unique_ptr<CInstanceServer> server;
};

TEST_F(InstanceChannelTest, OkThenTheCommandsRun) {
    StartServer();
    struct stat st {};
    ASSERT_EQ(::lstat(location.m_strSocket.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    const CChannelReply reply =
        Send(location.m_strSocket, "[open(\"" + file + "\")][extract(\"/out\")][bogus][purge]");
    EXPECT_EQ(reply.m_eAnswer, EChannelAnswer::Ok) << reply.m_strMessage;
    EXPECT_TRUE(QTest::qWaitFor([&] { return target.m_strCalls.ends_with("purge"); }, kWaitMs));
    EXPECT_EQ(target.m_strCalls, "open(" + file + ") show folder(/out) extract purge");

    // The longest request the channel takes is read whole.
    target.m_strCalls.clear();
    std::string longest = "[quit]" + std::string(kChannelRequestMaxBytes - 1 - 13, ' ') + "[clear]";
    ASSERT_EQ(longest.size(), kChannelRequestMaxBytes - 1);
    EXPECT_EQ(SendRawBytes(location.m_strSocket, longest + '\0'), "ok\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return target.m_strCalls.ends_with("clear"); }, kWaitMs));
    EXPECT_EQ(target.m_strCalls, "quit clear");

    // The socket goes with the server.
    server.reset();
    EXPECT_FALSE(fs::exists(fs::symlink_status(location.m_strSocket)));
}

TEST_F(InstanceChannelTest, ABusyWindowAnswersBusyAndNothingRuns) {
    StartServer();
    target.m_bBusy = true;
    const CChannelReply reply = Send(location.m_strSocket, "[open(\"" + file + "\")][quit]");
    EXPECT_EQ(reply.m_eAnswer, EChannelAnswer::Busy);
    EXPECT_EQ(target.m_strCalls, "");

    // A modal dialog is a command under way as well.
    target.m_bBusy = false;
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    EXPECT_EQ(Send(location.m_strSocket, "[quit]").m_eAnswer, EChannelAnswer::Busy);
    dialog.close();
    ExpectNothingRanBefore();
}

TEST_F(InstanceChannelTest, RequestsNotUnderstoodAreRefused) {
    StartServer();
    struct Case {
        std::string request;
        std::string message;
    } cases[] = {
        {"[foo(\"x\")]", "unknown command \"foo\""},
        {"[open(\"" + file + "\")", "no complete bracketed command"},
        {"open", "no complete bracketed command"},
        {"", "no complete bracketed command"},
    };
    for (const Case& c : cases) {
        const CChannelReply reply = Send(location.m_strSocket, c.request);
        EXPECT_EQ(reply.m_eAnswer, EChannelAnswer::Refused) << c.request;
        EXPECT_EQ(reply.m_strMessage, c.message) << c.request;
    }
    ExpectNothingRanBefore();
}

TEST_F(InstanceChannelTest, OverlongAndUnendingRequestsAreRefused) {
    StartServer();
    // A megabyte without its zero byte, then one with a command in front.
    const std::string megabyte(1 << 20, 'x');
    EXPECT_EQ(SendRawBytes(location.m_strSocket, megabyte),
              "refused: the request is longer than 65535 bytes\n");
    EXPECT_EQ(SendRawBytes(location.m_strSocket, "[quit]" + megabyte + '\0'),
              "refused: the request is longer than 65535 bytes\n");
    // A request whose zero byte never comes.
    server->SetRequestTimeout(50);
    EXPECT_EQ(SendRawBytes(location.m_strSocket, "[quit]"),
              "refused: the request did not end within 50 ms\n");
    ExpectNothingRanBefore();
}

TEST_F(InstanceChannelTest, TheSocketPlaceIsCheckedBeforeUse) {
    // A stale socket (its copy died) is replaced; a live one is left to its
    // copy, which this one does not replace.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        location.m_strSocket.copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    StartServer();
    CRecordingRequestTarget second;
    {
        CInstanceServer other(second);
        EXPECT_EQ(other.Start(location), CInstanceServer::EStart::OtherCopyServes);
        EXPECT_FALSE(other.IsServing());
    }
    EXPECT_EQ(Send(location.m_strSocket, "[purge]").m_eAnswer, EChannelAnswer::Ok);
    EXPECT_TRUE(QTest::qWaitFor([&] { return target.m_strCalls == "purge"; }, kWaitMs));
    EXPECT_EQ(second.m_strCalls, "");
    server.reset();

    // A link planted at the socket path: the client never connects through
    // it, and no server takes its place.
    QLocalServer elsewhere;
    const std::string real = (dir.Path() / "real").string();
    ASSERT_TRUE(elsewhere.listen(QString::fromStdString(real)));
    fs::create_symlink(real, location.m_strSocket);
    const CChannelReply reply = Send(location.m_strSocket, "[quit]");
    EXPECT_EQ(reply.m_eAnswer, EChannelAnswer::NoCopy);
    EXPECT_EQ(reply.m_strMessage, location.m_strSocket + " is a symbolic link");
    EXPECT_FALSE(elsewhere.waitForNewConnection(0));
    std::string problem;
    CInstanceServer planted(target);
    EXPECT_EQ(planted.Start(location, &problem), CInstanceServer::EStart::Failed);
    EXPECT_EQ(problem, location.m_strSocket + " is a symbolic link");
    EXPECT_TRUE(fs::is_symlink(location.m_strSocket));

    // No copy at all.
    fs::remove(location.m_strSocket);
    EXPECT_EQ(Send(location.m_strSocket, "[quit]").m_eAnswer, EChannelAnswer::NoCopy);
}

TEST_F(InstanceChannelTest, APeerOfAnotherUserIsClosedAtOnce) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    StartServer();
    // Let the other user reach the socket (the folders and socket keep
    // everybody else out otherwise); only the peer check is left.
    for (const fs::path& folder : {dir.Path(), dir.Path() / "run"})
        fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(location.m_strFolder, fs::perms::all, fs::perm_options::replace);
    fs::permissions(location.m_strSocket, fs::perms::all, fs::perm_options::replace);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit status: 0 closed without a word, 1 an answer came, 2 no
        // connection.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        location.m_strSocket.copy(address.sun_path, sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(2);
        static const char request[] = "[quit]";
        ::send(fd, request, sizeof request, MSG_NOSIGNAL);
        char byte;
        ::_exit(::recv(fd, &byte, 1, 0) > 0 ? 1 : 0);
    }
    int status = -1;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, kWaitMs));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectNothingRanBefore();
}

}  // namespace
