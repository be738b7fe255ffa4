#pragma once
// The program with a window: the application object, the main window, the
// settings loaded at start and saved at exit.

#include <string>

struct CCommandLine;
class CSettings;
struct CSettingsLocation;

// Runs the window until it closes; returns the exit status. When a copy
// runs already and takes the files of the command line, no window opens
// here: the status is 0, or 1 when that copy was busy or refused them.
int RunGui(int argc, char** argv, const CCommandLine& commandLine, CSettings& settings,
           const CSettingsLocation& location);

// "--send=COMMANDS": hands the commands as they stand to the running copy,
// prints what went wrong on standard error, and returns the exit status.
// Needs no display.
int SendToRunningWindow(int argc, char** argv, const std::string& commands);
