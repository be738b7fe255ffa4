#pragma once
// What opens a decoded output: the program the desktop associates with the
// output's extension, found through the extension's MIME type. A name whose
// extension finds nothing may still open by the type its data was detected
// as (a misnamed picture opens in the picture viewer); a split-archive
// piece (".001") is looked up by its own extension only. Files that start
// programs themselves are recognised by their extension, so that the user
// is warned before one is handed on.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CXdgFolders;

// The MIME types an extension stands for, most specific first: the type,
// its aliases and its parent types; empty when the extension has none.
using MimeTypeLookup = std::function<std::vector<std::string>(std::string_view extension)>;

struct COpenCommand {
    std::string strDesktopId;
    std::string strProgram;   // the full path of the application's program
    std::string strExec;      // the entry's command line, for LaunchCommandLine
    std::string strTerminal;  // the terminal it runs in; empty for none
    // The program is this program: the file is to be scanned here instead.
    bool bThisProgram = false;
};

// The text after the last "." of the name; empty without one.
std::string_view OutputExtension(std::string_view name);
// Whether a file of that extension starts a program when it is opened
// (Windows programs and scripts, shell scripts, installers, desktop
// entries...), compared ignoring case.
bool IsDirectlyStarted(std::string_view extension);
// The extensions to look up, in order: the name's own, then the short
// name of the detected data type when it differs (ignoring case), except
// for a three-digit extension.
std::vector<std::string> ExtensionsToTry(std::string_view name, int detectedType);

// The command for an output of that name and detected type (0 for none).
// ownProgram is the path of this program's executable ("/proc/self/exe");
// an application whose program is that file, or whose id is
// "qdxwin.desktop", is this program.
std::optional<COpenCommand> FindOpenCommand(std::string_view name, int detectedType,
                                            const CXdgFolders& folders,
                                            const MimeTypeLookup& typesOf,
                                            const std::string& ownProgram);

// What is started for the file: the full path of the program to start,
// then its arguments (a program that runs in a terminal: the terminal,
// "-e", then the program and its arguments); nullopt when the command line
// is malformed.
std::optional<std::vector<std::string>> LaunchCommandLine(const COpenCommand& command,
                                                          const std::string& file);
