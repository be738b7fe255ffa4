#pragma once
// Carrying out one request of the command language (DdeCommand.h) on the
// running window. The window is reached through IRequestTarget, so the rules
// of the commands (what a busy window ignores, when a file is opened, when a
// request ends early) live here, apart from Qt.

#include <string>
#include <string_view>

// What the commands need of the window.
class IRequestTarget {
  public:
    virtual ~IRequestTarget() = default;

    // Busy mode: a long command is running.
    virtual bool IsBusy() const = 0;
    // The program's command line as one text; the Clear command empties it.
    virtual const std::string& CommandLineText() const = 0;
    // Shows the window (restored when minimized) and repaints it.
    virtual void ShowWindow() = 0;
    // Brings the window to the front and processes an existing file (or
    // folder) as the Open command does, adding it to the recent files.
    virtual void OpenFile(const std::string& path) = 0;
    // Asks the window to close, as its Exit command does.
    virtual void Quit() = 0;
    // The folder the next extraction writes into ("*": beside each input).
    virtual void SetExtractFolder(const std::string& folder) = 0;
    // Extracts every output of the catalogue into that folder without
    // asking anybody; existing files stay unless "Overwrite" is 1.
    virtual void ExtractAllOutputs() = 0;
    // The Clear command.
    virtual void ClearAll() = 0;
    // Takes the finished outputs out of the catalogue and the list.
    virtual void PurgeFinishedOutputs() = 0;
};

struct CRequestOutcome {
    // At least one command of the table was reached (it may have found the
    // window busy and done nothing).
    bool m_bRanAny = false;
    // A command name outside the table (or empty) was met.
    bool m_bUnknownName = false;
    // The result of the last command handled: false after an unknown name.
    bool m_bResult = false;
    // For the sender when nothing could be understood; empty otherwise.
    std::string m_strMessage;
};

// Why a request text cannot be understood at all: "no complete bracketed
// command", or "unknown command \"NAME\"" when no name is in the table.
// Empty when at least one command of the table is in it.
std::string RequestRefusal(std::string_view text);

// Carries out every command of text, left to right:
// - open: when the command-line text is not empty and contains the argument
//   (exact case), the whole request ends there; the file came with the
//   command line and is not processed twice. Otherwise an existing file is
//   opened unless the window is busy, and in every case the window is shown;
// - quit: the window is asked to close;
// - extract: ignored while busy; a non-empty argument becomes the extract
//   folder first, then every output is extracted;
// - clear: ignored while busy;
// - purge: only when not busy;
// - a name outside the table does nothing, makes the result false, and the
//   commands after it still run.
CRequestOutcome ExecuteRequest(std::string_view text, IRequestTarget& target);
