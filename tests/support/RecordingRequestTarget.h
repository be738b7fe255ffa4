#pragma once
// A stand-in for the window as the target of channel requests: it records
// what a request asked of it, one word per call (open(PATH), show, quit,
// folder(F), extract, clear, purge), and is busy when told.

#include <string>

#include "app/DdeRequest.h"

class CRecordingRequestTarget : public IRequestTarget {
  public:
    bool IsBusy() const override { return m_bBusy; }
    const std::string& CommandLineText() const override { return m_strCommandLine; }
    void ShowWindow() override { Note("show"); }
    void OpenFile(const std::string& path) override { Note("open(" + path + ")"); }
    void Quit() override { Note("quit"); }
    void SetExtractFolder(const std::string& folder) override { Note("folder(" + folder + ")"); }
    void ExtractAllOutputs() override { Note("extract"); }
    void ClearAll() override { Note("clear"); }
    void PurgeFinishedOutputs() override { Note("purge"); }

    bool m_bBusy = false;
    std::string m_strCommandLine;
    std::string m_strCalls;

  private:
    void Note(const std::string& call) {
        if (!m_strCalls.empty()) m_strCalls += ' ';
        m_strCalls += call;
    }
};
