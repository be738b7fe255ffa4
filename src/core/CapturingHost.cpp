/*
 * Collects an extraction's log text and beeps in this host, and tracks the base's file-error
 * count. Take hands out what came in since the last call and starts afresh. ReplayCaptured replays
 * a taken batch into another host.
 */
#include "core/CapturingHost.h"

#include <utility>

CCapturingHost::CCapturingHost(std::function<bool()> abortRequested)
    : m_abortRequested(std::move(abortRequested)) {
    SetBatch(true);
    SetBusy(true);
}

bool CCapturingHost::PumpMessages() {
    if (m_abortRequested && m_abortRequested()) SetAbort(true);
    return true;
}

CCapturedHostOutput CCapturingHost::Take() {
    CCapturedHostOutput taken;
    taken.strLog = std::move(m_strLog);
    // clear() gives the moved-from string a known empty state.
    m_strLog.clear();
    // The base count is never reset; for example, a count of 5 with 3 taken before gives 2.
    taken.nFileErrors = FileErrorCount() - m_nFileErrorsTaken;
    m_nFileErrorsTaken = FileErrorCount();
    if (taken.nFileErrors > 0) taken.strLastFileError = LastFileError();
    taken.nBeeps = m_nBeeps;
    m_nBeeps = 0;
    return taken;
}

void ReplayCaptured(const CCapturedHostOutput& captured, IHost& host) {
    if (!captured.strLog.empty() && host.HasLog()) host.AppendLog(captured.strLog);
    // All but the last error are counted without text; e.g. 3 errors give two plain counts, then
    // one carrying the last text.
    for (int i = 1; i < captured.nFileErrors; ++i) host.CountFileError();
    if (captured.nFileErrors > 0) host.CountFileError(captured.strLastFileError);
    for (int i = 0; i < captured.nBeeps; ++i) host.Beep();
}
