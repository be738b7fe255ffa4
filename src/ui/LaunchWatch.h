#pragma once
// The program started on a decoded output, looked at every 500 ms until it
// ends; then the file it was given is handed back to the window (for the
// delayed deletion). The program is never stopped from here: it is the
// user's, and outlives the window.

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "app/LaunchedProcess.h"

class QTimer;

class CLaunchWatch : public QObject {
  public:
    static constexpr int kIntervalMs = 500;

    explicit CLaunchWatch(QObject* parent);
    ~CLaunchWatch() override;

    // Watches the process from now on, (re)starting the timer.
    void Start(int64_t pid, std::string program, std::string file);
    // Forgets the process without waiting for its end; the timer stops.
    void Stop();
    bool IsWatching() const { return m_pProcess != nullptr; }
    const std::string& Program() const { return m_strProgram; }
    const std::string& File() const { return m_strFile; }
    QTimer* Timer() const { return m_pTimer; }

    // Called once the watched process has ended, with its file.
    std::function<void(const std::string& file)> m_onEnded;

  private:
    void Tick();

    QTimer* m_pTimer;
    std::unique_ptr<CLaunchedProcess> m_pProcess;
    std::string m_strProgram;
    std::string m_strFile;
};
