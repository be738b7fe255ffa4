/*
 * Polls a started process every kIntervalMs. Start arms the timer, each tick asks the process
 * whether it has ended, and the first tick that sees the end stops watching and hands the file to
 * m_onEnded.
 */
#include "ui/LaunchWatch.h"

#include <QTimer>

CLaunchWatch::CLaunchWatch(QObject* parent) : QObject(parent), m_pTimer(new QTimer(this)) {
    setObjectName("launchWatch");
    m_pTimer->setObjectName("launchWatchTimer");
    m_pTimer->setInterval(kIntervalMs);
    connect(m_pTimer, &QTimer::timeout, this, &CLaunchWatch::Tick);
}

CLaunchWatch::~CLaunchWatch() = default;

void CLaunchWatch::Start(int64_t pid, std::string program, std::string file) {
    m_pProcess = std::make_unique<CLaunchedProcess>(pid);
    m_strProgram = std::move(program);
    m_strFile = std::move(file);
    m_pTimer->start();
}

void CLaunchWatch::Stop() {
    m_pTimer->stop();
    m_pProcess.reset();
}

void CLaunchWatch::Tick() {
    if (!m_pProcess || !m_pProcess->HasEnded()) return;
    // Stop comes before the callback, so an m_onEnded that calls Start again keeps its new process
    // and running timer.
    Stop();
    if (m_onEnded) m_onEnded(m_strFile);
}
