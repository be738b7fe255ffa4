#pragma once
// The host of batch runs and tests: the log goes to a stream (or is only
// kept), status text and progress are remembered, and the pump can run a
// callback so tests can act "while the window is processing messages".

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Host.h"

// A log text for a stream: with ansi set (the stream is a terminal) every
// colour mark becomes the ANSI colour nearest to it, black the terminal's
// own colour; without, the marks are dropped. A marker that opens no mark
// is shown as the character it stands for.
std::string ColourMarksToAnsi(std::string_view text, bool ansi);

// Whether one log line (without its line end) reports an error: a file
// error ("\t***"), text shown in red (decoding and CRC errors, failures),
// or one of the engine's error texts that carry no colour (missing parts,
// a corrupt BinHex file, an empty output removed, an aborted output).
bool IsErrorLogLine(std::string_view line);
// Whether one log line tells of the scan: a file read, a part found, a
// duplicate part dropped or kept.
bool IsScanLogLine(std::string_view line);

// The log reaches its streams line by line, each line ending in LF whatever
// the engine's texts end in. Error lines (IsErrorLogLine) go to the error
// stream when there is one; the other lines go to the log stream, or
// nowhere while plain lines are not shown.
class CHeadlessHost : public IHost {
  public:
    // ansiColours: the log stream is a terminal that understands ANSI colours.
    explicit CHeadlessHost(std::ostream* log = nullptr, bool ansiColours = false)
        : m_pLog(log), m_bAnsi(ansiColours) {}
    // Writes a last line that has no line end yet.
    ~CHeadlessHost() override;

    // Error lines go to errors (ansiColours: a terminal) instead of the log
    // stream.
    void SetErrorStream(std::ostream* errors, bool ansiColours) {
        m_pErrors = errors;
        m_bErrorsAnsi = ansiColours;
    }
    // Whether lines that report no error are written (the kept log has
    // them all the same).
    void SetShowPlainLines(bool show) { m_bShowPlain = show; }
    // Whether scan lines (IsScanLogLine) are written, when plain lines are.
    void SetShowScanLines(bool show) { m_bShowScan = show; }
    // A path that the streams show as shown wherever a line names it.
    void AddPathAlias(std::string path, std::string shown);
    // How a path is shown: its alias, else the path itself.
    std::string ShownPath(const std::string& path) const;
    // Writes the text of a line not ended yet.
    void FlushLog();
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
    void WriteLine(std::string_view line, bool ended);

    std::ostream* m_pLog;
    bool m_bAnsi;
    std::ostream* m_pErrors = nullptr;
    bool m_bErrorsAnsi = false;
    bool m_bShowPlain = true;
    bool m_bShowScan = true;
    std::ostream* m_pLastStream = nullptr;
    // Text of the line being written, up to its line feed.
    std::string m_strPending;
    std::vector<std::pair<std::string, std::string>> m_aPathAliases;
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
