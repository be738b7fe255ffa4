#pragma once
// The host of batch runs and tests: the log goes to a stream (or is only
// kept), status text and progress are remembered, and the pump can run a
// callback so tests can act "while the window is processing messages".

#include <functional>
#include <ostream>
#include <string>

#include "core/Host.h"

class CHeadlessHost : public IHost {
  public:
    explicit CHeadlessHost(std::ostream* log = nullptr) : m_pLog(log) {}

    void AppendLog(std::string_view text) override;
    void SetStatusText(std::string_view text) override { m_strStatus = text; }
    void SetProgress(int percent) override { m_nProgress = percent; }
    bool PumpMessages() override;

    const std::string& LogText() const { return m_strLog; }
    const std::string& StatusText() const { return m_strStatus; }
    int Progress() const { return m_nProgress; }
    int PumpCount() const { return m_nPumps; }

    // Runs at every pump; returning false asks the running work to quit.
    std::function<bool()> m_onPump;

  private:
    std::ostream* m_pLog;
    std::string m_strLog;
    std::string m_strStatus;
    int m_nProgress = -1;
    int m_nPumps = 0;
};
