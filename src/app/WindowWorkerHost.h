#pragma once
// The host of a window extraction that runs on a thread beside others: it
// keeps what the window would show (the log text, file errors, beeps and
// error blinks) for the window to take in the order of its list. Whatever
// would ask the user or change the window (a prompt, a message box, a
// refresh of the output list, a live output row, the Clipboard input) is
// not done: the host notes it and aborts the extraction, which the window
// then runs again on its own thread, where the question is asked.

#include <functional>
#include <string>
#include <string_view>

#include "core/CapturingHost.h"

class CWindowWorkerHost : public CCapturingHost {
  public:
    // window: the window's host, whose batch flag, Clipboard file and
    // decoding-error beep time this host starts with.
    CWindowWorkerHost(std::function<bool()> abortRequested, const IHost& window);

    // An extraction met something only the window's thread may do.
    bool NeedsWindow() const { return m_bNeedsWindow; }
    // The error blinks since the last call.
    int TakeErrorBlinks();

    void ErrorBlink() override { ++m_nErrorBlinks; }
    void AddLiveOutput(std::string_view name) override;
    bool AskFileErrorOkCancel(std::string_view text) override;
    bool AskOkCancel(std::string_view text) override;
    void ShowMessage(std::string_view text) override;
    void ShowWarning(std::string_view text) override;
    int AskOverwrite(const std::string& path, bool offerMerge) override;
    bool AskSavePath(std::string& path) override;
    bool AskYesNo(std::string_view question) override;
    CFInfo* ChooseDuplicate(CFInfo* active) override;
    void RefreshOutputList() override;
    void ShowClipboardInput(int64_t size) override;

  private:
    // Notes that the window must do it, and stops the extraction; every
    // answer given then leaves existing files alone.
    void LeaveToWindow();

    int m_nErrorBlinks = 0;
    bool m_bNeedsWindow = false;
};
