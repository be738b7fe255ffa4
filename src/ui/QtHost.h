#pragma once
// The engine's host on Qt: the log window, the status bar and progress
// pane, the message pump and every prompt of the engine, all on the main
// window.

#include <string>

#include "core/Host.h"

class CMainDialog;

class CQtHost : public IHost {
  public:
    explicit CQtHost(CMainDialog& window) : m_window(window) {}

    void AppendLog(std::string_view text) override;
    void SetStatusText(std::string_view text) override;
    void SetProgress(int percent) override;
    bool PumpMessages() override;
    void AddLiveOutput(std::string_view name) override;
    void Beep() override;
    bool AskFileErrorOkCancel(std::string_view text) override;
    bool AskOkCancel(std::string_view text) override;
    void ErrorBlink() override;
    void ShowMessage(std::string_view text) override;
    void ShowWarning(std::string_view text) override;
    int AskOverwrite(const std::string& path, bool offerMerge) override;
    bool AskSavePath(std::string& path) override;
    bool AskYesNo(std::string_view question) override;
    void RefreshOutputList() override;
    void ShowClipboardInput(int64_t size) override;
    CFInfo* ChooseDuplicate(CFInfo* active) override;

    // One extraction command: with append-all, the path asked for first
    // takes every output of the command.
    void BeginCommand(bool appendAll) {
        m_bAppendAll = appendAll;
        m_strOneFilePath.clear();
    }
    void EndCommand() { BeginCommand(false); }

    // Asks the running work to end: the next pump says so.
    void RequestQuit() { m_bQuit = true; }

  private:
    CMainDialog& m_window;
    bool m_bQuit = false;
    bool m_bAppendAll = false;
    std::string m_strOneFilePath;
};
