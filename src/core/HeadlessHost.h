#pragma once
// The host of batch runs and tests: the log goes to a stream (or is only
// kept), status text and progress are remembered, and the pump can run a
// callback so tests can act "while the window is processing messages".

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/Host.h"

// A log text for a stream: with ansi set (the stream is a terminal) every
// colour mark becomes the ANSI colour nearest to it, black the terminal's
// own colour; without, the marks are dropped. A marker that opens no mark
// is shown as the character it stands for.
std::string ColourMarksToAnsi(std::string_view text, bool ansi);

class CHeadlessHost : public IHost {
  public:
    // ansiColours: the log stream is a terminal that understands ANSI colours.
    explicit CHeadlessHost(std::ostream* log = nullptr, bool ansiColours = false)
        : m_pLog(log), m_bAnsi(ansiColours) {}
    // Leaves a terminal in its own colour.
    ~CHeadlessHost() override;
    CHeadlessHost(const CHeadlessHost&) = delete;
    CHeadlessHost& operator=(const CHeadlessHost&) = delete;

    void AppendLog(std::string_view text) override;
    void SetStatusText(std::string_view text) override { m_strStatus = text; }
    void SetProgress(int percent) override { m_nProgress = percent; }
    bool PumpMessages() override;
    void Beep() override { ++m_nBeeps; }
    bool AskFileErrorOkCancel(std::string_view text) override;
    int64_t NowSeconds() const override { return m_clock ? m_clock() : IHost::NowSeconds(); }

    // The log with its colour marks, as a window would hold it.
    const std::string& LogText() const;
    const std::string& StatusText() const { return m_strStatus; }
    int Progress() const { return m_nProgress; }
    int PumpCount() const { return m_nPumps; }
    int BeepCount() const { return m_nBeeps; }
    // The texts of the file-error prompts shown so far.
    const std::vector<std::string>& FileErrorPrompts() const { return m_aFileErrorPrompts; }

    // Runs at every pump; returning false asks the running work to quit.
    std::function<bool()> m_onPump;
    // The answer to file-error prompts: OK goes on, Cancel aborts.
    bool m_bFileErrorOk = true;
    // A clock for tests; the steady clock when empty.
    std::function<int64_t()> m_clock;

  private:
    std::ostream* m_pLog;
    bool m_bAnsi;
    // The last colour mark written left a colour other than the terminal's own.
    bool m_bColoured = false;
    // The kept log is m_strLog from m_nLogStart on: lines trimmed off the
    // front are dropped in one go once they make up half the buffer, so a
    // full log costs no copy of the whole text for every line added.
    mutable std::string m_strLog;
    mutable size_t m_nLogStart = 0;
    size_t m_nLogLineFeeds = 0;  // line feeds in the kept log
    std::string m_strStatus;
    int m_nProgress = -1;
    int m_nPumps = 0;
    int m_nBeeps = 0;
    std::vector<std::string> m_aFileErrorPrompts;
};
