#include "ui/InstanceChannel.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "app/ChannelLock.h"
#include "app/DdeCommand.h"
#include "app/DdeRequest.h"

namespace {

// While a request waits for the window to be free, it looks again this often.
constexpr int kRetryMs = 100;
// The longest answer line a client reads.
constexpr qsizetype kMaxAnswerBytes = 4096;

int Remaining(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

// Set while a request runs.
class CRunningFlag {
  public:
    explicit CRunningFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CRunningFlag() { m_flag = false; }
    CRunningFlag(const CRunningFlag&) = delete;
    CRunningFlag& operator=(const CRunningFlag&) = delete;

  private:
    bool& m_flag;
};

bool IsOwnPeer(const QLocalSocket& socket) {
    const std::optional<uid_t> peer = PeerUid(static_cast<int>(socket.socketDescriptor()));
    return peer && *peer == ::getuid();
}

}  // namespace

// One connection to the server: reads the request up to its zero byte (at
// most kChannelRequestMaxBytes, within the time limit), answers one line and
// closes. An accepted request is handed to the server only once its answer
// has gone out, so that the sender hears first and the request runs after.
class CChannelConnection : public QObject {
  public:
    CChannelConnection(QLocalSocket* socket, CInstanceServer& server, int timeoutMs)
        : QObject(&server), m_pSocket(socket), m_server(server) {
        m_pSocket->setParent(this);
        // Qt stops taking bytes from the system beyond this, so a sender
        // that keeps writing fills no memory here.
        m_pSocket->setReadBufferSize(static_cast<qint64>(kChannelRequestMaxBytes));
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this, timeoutMs] {
            Refuse("the request did not end within " + std::to_string(timeoutMs) + " ms");
        });
        connect(m_pSocket, &QLocalSocket::readyRead, this, &CChannelConnection::Read);
        connect(m_pSocket, &QLocalSocket::disconnected, this, &QObject::deleteLater);
        m_timer.start(timeoutMs);
        Read();
    }

  private:
    void Read() {
        while (!m_bAnswered && m_pSocket->bytesAvailable() > 0) {
            const qint64 room = static_cast<qint64>(kChannelRequestMaxBytes) - m_received.size();
            const QByteArray chunk = m_pSocket->read(room);
            const qsizetype end = chunk.indexOf('\0');
            if (end >= 0) {
                m_received.append(chunk.left(end));
                Finish();
                return;
            }
            m_received.append(chunk);
            if (m_received.size() >= static_cast<qsizetype>(kChannelRequestMaxBytes))
                Refuse("the request is longer than " + std::to_string(kChannelRequestMaxBytes - 1) +
                       " bytes");
        }
    }

    void Finish() {
        m_bAnswered = true;
        m_timer.stop();
        std::string accepted;
        const std::string line = m_server.Answer(
            std::string_view(m_received.constData(), static_cast<size_t>(m_received.size())),
            accepted);
        // A sender that gave up waiting has closed its end: the answer does
        // not reach it, and nothing runs.
        const bool delivered = Send(line);
        Close();
        if (delivered && !accepted.empty()) m_server.Enqueue(std::move(accepted));
    }

    void Refuse(const std::string& message) {
        m_bAnswered = true;
        m_timer.stop();
        Send(AnswerLine(EChannelAnswer::Refused, message));
        Close();
    }

    // True when the whole line went to the system.
    bool Send(const std::string& line) {
        const QByteArray bytes = QByteArray::fromStdString(line);
        if (m_pSocket->write(bytes) != bytes.size()) return false;
        m_pSocket->flush();
        return m_pSocket->bytesToWrite() == 0 &&
               m_pSocket->error() == QLocalSocket::UnknownSocketError;
    }

    void Close() {
        m_pSocket->disconnectFromServer();
        if (m_pSocket->state() == QLocalSocket::UnconnectedState) deleteLater();
    }

    QLocalSocket* m_pSocket;
    CInstanceServer& m_server;
    QTimer m_timer;
    QByteArray m_received;
    bool m_bAnswered = false;
};

CInstanceServer::CInstanceServer(IRequestTarget& target, QObject* parent)
    : QObject(parent), m_target(target) {
    m_pServer = new QLocalServer(this);
    connect(m_pServer, &QLocalServer::newConnection, this, &CInstanceServer::OnNewConnection);
    m_pRetry = new QTimer(this);
    m_pRetry->setSingleShot(true);
    m_pRetry->setInterval(kRetryMs);
    connect(m_pRetry, &QTimer::timeout, this, &CInstanceServer::RunPending);
}

CInstanceServer::~CInstanceServer() {
    if (!m_pServer->isListening()) return;
    // Closing removes the socket; under the lock, no copy is taking the path
    // over meanwhile. When the lock cannot be had the socket goes all the
    // same: nobody would answer at it any more.
    const CChannelLock lock(m_strLockPath, kChannelAnswerTimeoutMs);
    m_pServer->close();
}

bool CInstanceServer::IsServing() const {
    return m_pServer->isListening();
}

CInstanceServer::EStart CInstanceServer::Start(const CChannelLocation& location,
                                               std::string* problem) {
    auto fail = [problem](std::string why) {
        if (problem) *problem = std::move(why);
        return EStart::Failed;
    };
    if (!location.IsOn()) return fail(location.m_strProblem);
    const std::string& path = location.m_strSocket;
    const std::string lockPath = path + ".lock";
    const CChannelLock lock(lockPath, kChannelAnswerTimeoutMs);
    if (!lock.IsHeld()) return fail(lock.Problem());
    std::string why;
    switch (ProbeSocket(path, &why)) {
        case ESocketState::Live:
            return EStart::OtherCopyServes;
        case ESocketState::Unusable:
            return fail(why);
        case ESocketState::Stale:
            if (::unlink(path.c_str()) != 0 && errno != ENOENT)
                return fail("cannot remove the old socket " + path + ": " + ::strerror(errno));
            break;
        case ESocketState::Missing:
            break;
    }
    // Qt makes the socket in a private folder beside the path and moves it
    // into place with access for this user only.
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_pServer->listen(QString::fromStdString(path)))
        return fail("cannot listen at " + path + ": " + m_pServer->errorString().toStdString());
    // Qt leaves the execute bit on, which a socket has no use for.
    ::chmod(path.c_str(), 0600);
    m_strLockPath = lockPath;
    return EStart::Serving;
}

void CInstanceServer::OnNewConnection() {
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
        if (!IsOwnPeer(*socket)) {
            // Another user: closed at once, without a word.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        new CChannelConnection(socket, *this, m_nRequestTimeoutMs);
    }
}

bool CInstanceServer::IsBusy() const {
    return m_target.IsBusy() || QApplication::activeModalWidget() != nullptr;
}

std::string CInstanceServer::Answer(std::string_view received, std::string& accepted) {
    if (IsBusy()) return AnswerLine(EChannelAnswer::Busy);
    const std::string text(TakeDdeCommandText(received));
    const std::string refusal = RequestRefusal(text);
    if (!refusal.empty()) return AnswerLine(EChannelAnswer::Refused, refusal);
    accepted = text;
    return AnswerLine(EChannelAnswer::Ok);
}

void CInstanceServer::Enqueue(std::string text) {
    m_pending.push_back(std::move(text));
    QTimer::singleShot(0, this, &CInstanceServer::RunPending);
}

void CInstanceServer::RunPending() {
    // A request runs from the window's own event loop, never from the loop
    // of a command under way (a scan pumps messages, a dialog runs its own):
    // the window may have become busy since the request was accepted.
    if (m_bRunning) return;
    while (!m_pending.empty()) {
        if (IsBusy()) {
            m_pRetry->start();
            return;
        }
        const std::string text = std::move(m_pending.front());
        m_pending.pop_front();
        const CRunningFlag running(m_bRunning);
        ExecuteRequest(text, m_target);
    }
}

CChannelReply SendToRunningCopy(const std::string& socketPath, std::string_view request,
                                int timeoutMs) {
    if (request.size() >= kChannelRequestMaxBytes)
        return {
            EChannelAnswer::Refused,
            "the request is longer than " + std::to_string(kChannelRequestMaxBytes - 1) + " bytes"};
    const std::string problem = CheckSocketBeforeConnect(socketPath);
    if (!problem.empty()) return {EChannelAnswer::NoCopy, problem};

    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath));
    if (!socket.waitForConnected(Remaining(deadline)))
        return {EChannelAnswer::NoCopy, socket.errorString().toStdString()};
    if (!IsOwnPeer(socket)) {
        socket.abort();
        return {EChannelAnswer::NoCopy, socketPath + " is served by another user"};
    }
    QByteArray bytes(request.data(), static_cast<qsizetype>(request.size()));
    bytes.append('\0');
    socket.write(bytes);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(Remaining(deadline)))
            return {EChannelAnswer::NoCopy, "the request could not be sent"};
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < kMaxAnswerBytes) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(Remaining(deadline))) break;
        answer += socket.readAll();
    }
    answer += socket.readAll();
    if (answer.isEmpty())
        return {EChannelAnswer::NoCopy, "no answer within " + std::to_string(timeoutMs) + " ms"};
    const qsizetype end = answer.indexOf('\n');
    return ParseAnswerLine(
        std::string_view(answer.constData(), static_cast<size_t>(end < 0 ? answer.size() : end)));
}
