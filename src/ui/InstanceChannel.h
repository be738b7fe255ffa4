#pragma once
// The single-instance channel on Qt: the server a window runs, so that a
// second start (or a script with --send) hands its request to it, and the
// client that sends one. The protocol is in app/ChannelProtocol.h, the
// socket's place and the checks against other users in app/ChannelPath.h,
// the commands in app/DdeRequest.h.

#include <QObject>
#include <deque>
#include <string>
#include <string_view>

#include "app/ChannelPath.h"
#include "app/ChannelProtocol.h"

class IRequestTarget;
class QLocalServer;
class QLocalSocket;
class QTimer;

class CInstanceServer : public QObject {
    Q_OBJECT
  public:
    explicit CInstanceServer(IRequestTarget& target, QObject* parent = nullptr);
    // Stops listening and removes the socket.
    ~CInstanceServer() override;

    enum class EStart {
        Serving,          // listening at the socket path
        OtherCopyServes,  // a live copy answers there: this one does not serve
        Failed,           // the channel is off for this copy; problem says why
    };
    // Listens at the location's socket with access for this user only. A
    // socket there that nobody listens on any more is removed first;
    // anything else there is left alone.
    EStart Start(const CChannelLocation& location, std::string* problem = nullptr);
    bool IsServing() const;

    // How long a connection may take to deliver its request.
    void SetRequestTimeout(int ms) { m_nRequestTimeoutMs = ms; }

  private:
    friend class CChannelConnection;

    void OnNewConnection();
    // The answer to a complete request; an accepted one is queued to run.
    std::string Answer(std::string_view received, std::string& accepted);
    void Enqueue(std::string text);
    // Runs the requests accepted, in order, whenever the window is free.
    void RunPending();
    // A busy window or a modal dialog: a command is under way.
    bool IsBusy() const;

    IRequestTarget& m_target;
    QLocalServer* m_pServer = nullptr;
    QTimer* m_pRetry = nullptr;
    std::string m_strLockPath;
    std::deque<std::string> m_pending;
    bool m_bRunning = false;
    int m_nRequestTimeoutMs = kChannelRequestTimeoutMs;
};

// Sends one request to the copy listening at socketPath and waits at most
// timeoutMs for it to accept and answer. Never connects when lstat does not
// find a socket of this user there (a symbolic link is not one), and drops a
// connection whose peer is another user. A request too long for the channel
// is refused here without being sent.
CChannelReply SendToRunningCopy(const std::string& socketPath, std::string_view request,
                                int timeoutMs = kChannelAnswerTimeoutMs);
