#pragma once
// The host of an extraction that runs beside others: it keeps the log text
// and the file errors of its outputs for the run's own host, which takes
// them in the order a single extraction would have written them. Nobody is
// asked anything; an abort comes from the run through the pump.

#include <functional>
#include <string>
#include <string_view>

#include "core/Host.h"

// What one output (or a few) left in a capturing host.
struct CCapturedHostOutput {
    std::string strLog;
    int nFileErrors = 0;
    std::string strLastFileError;
    int nBeeps = 0;
};

class CCapturingHost : public IHost {
  public:
    // abortRequested: asked at every pump, from this host's thread; true
    // aborts the extraction as the run's Esc would.
    explicit CCapturingHost(std::function<bool()> abortRequested);

    void AppendLog(std::string_view text) override { m_strLog.append(text); }
    void SetStatusText(std::string_view text) override { (void)text; }
    void SetProgress(int percent) override { (void)percent; }
    bool PumpMessages() override;
    void Beep() override { ++m_nBeeps; }

    // What was captured since the last call; the host starts afresh.
    CCapturedHostOutput Take();

  private:
    std::function<bool()> m_abortRequested;
    std::string m_strLog;
    int m_nBeeps = 0;
    int m_nFileErrorsTaken = 0;
};

// Hands what a capturing host kept to the run's host: the log text, the
// file errors (the count, and the last one's text) and the beeps.
void ReplayCaptured(const CCapturedHostOutput& captured, IHost& host);
