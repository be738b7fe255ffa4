/*
 * Lets a window extraction run off the window's thread: every host call that would prompt, show a
 * message, or change the window goes through LeaveToWindow instead. LeaveToWindow sets the flag
 * NeedsWindow reports and raises the abort. The answers returned (false, cancel, null) agree to
 * nothing. Error blinks are only counted, and TakeErrorBlinks hands them out.
 */
#include "app/WindowWorkerHost.h"

#include <utility>

// The base constructor has already set batch mode; SetBatch here replaces that with the window
// host's own flag.
CWindowWorkerHost::CWindowWorkerHost(std::function<bool()> abortRequested, const IHost& window)
    : CCapturingHost(std::move(abortRequested)) {
    SetBatch(window.IsBatch());
    SetClipboardFile(window.ClipboardFile());
    SetLastDecodeErrorBeep(window.LastDecodeErrorBeep());
}

int CWindowWorkerHost::TakeErrorBlinks() {
    // Read and reset together, so a second call with no blink in between returns 0.
    const int blinks = m_nErrorBlinks;
    m_nErrorBlinks = 0;
    return blinks;
}

void CWindowWorkerHost::LeaveToWindow() {
    // Nothing in this class clears the flag; once set, it stays for the host's lifetime.
    m_bNeedsWindow = true;
    SetAbort(true);
}

void CWindowWorkerHost::AddLiveOutput(std::string_view name) {
    (void)name;
    LeaveToWindow();
}

bool CWindowWorkerHost::AskFileErrorOkCancel(std::string_view text) {
    (void)text;
    LeaveToWindow();
    return false;
}

bool CWindowWorkerHost::AskOkCancel(std::string_view text) {
    (void)text;
    LeaveToWindow();
    return false;
}

void CWindowWorkerHost::ShowMessage(std::string_view text) {
    (void)text;
    LeaveToWindow();
}

void CWindowWorkerHost::ShowWarning(std::string_view text) {
    (void)text;
    LeaveToWindow();
}

int CWindowWorkerHost::AskOverwrite(const std::string& path, bool offerMerge) {
    (void)path;
    (void)offerMerge;
    LeaveToWindow();
    // Cancel, rather than overwrite or merge, so the aborted run writes nothing over an existing
    // file.
    return ANSWER_CANCEL;
}

bool CWindowWorkerHost::AskSavePath(std::string& path) {
    (void)path;
    LeaveToWindow();
    return false;
}

bool CWindowWorkerHost::AskYesNo(std::string_view question) {
    (void)question;
    LeaveToWindow();
    return false;
}

CFInfo* CWindowWorkerHost::ChooseDuplicate(CFInfo* active) {
    (void)active;
    LeaveToWindow();
    return nullptr;
}

void CWindowWorkerHost::RefreshOutputList() {
    LeaveToWindow();
}

void CWindowWorkerHost::ShowClipboardInput(int64_t size) {
    (void)size;
    LeaveToWindow();
}
