#pragma once
// Monitor mode: inputs that a news reader or mail client keeps appending to
// are watched, and what was appended is scanned. The window calls Tick every
// 3000 ms; a test calls it as its clock. A file whose size changed since the
// last tick is still being written: it is scanned only up to the start of
// its last "Subject:" line, once two new ones are there, so that a half
// written article is not read; the next tick that finds it at rest reads
// the rest. Each rescan starts at the end of the part before the input's
// last part, which may have been cut short. An input that vanished or was
// emptied leaves the lists.

#include <cstdint>
#include <functional>
#include <string>

struct CInputContext;

// The offset where a scan of a file still being written ends: the start of
// the last line beginning with "Subject:" between from and the file's end,
// when at least two such lines are there; -1 otherwise, or when the file
// cannot be read. pump runs now and then and stops the search when it
// returns false.
int64_t ScanEndWhileWritten(const std::string& path, int64_t from,
                            const std::function<bool()>& pump);

struct CMonitorTick {
    bool bCatalogueChanged = false;  // parts were filed or removed
    bool bRowsRemoved = false;       // inputs vanished from the list
    bool bAborted = false;           // a rescan was stopped (Esc)
};

class CInputMonitor {
  public:
    explicit CInputMonitor(CInputContext& context) : m_context(context) {}

    // Busy mode around each rescan; the window covers its lists.
    std::function<void(bool busy)> m_onBusy;

    // One look at every monitored input. Does nothing while a tick runs
    // (the scanner's message pump can start another).
    CMonitorTick Tick();
    bool IsTicking() const { return m_bTicking; }

  private:
    bool RemoveVanished(int row, CMonitorTick& tick);
    bool Rescan(int row, const std::string& path, int64_t scanEnd, CMonitorTick& tick);

    CInputContext& m_context;
    bool m_bTicking = false;
};
