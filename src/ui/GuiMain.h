#pragma once
// The program with a window: the application object, the main window, the
// settings loaded at start and saved at exit.

struct CCommandLine;
class CSettings;
struct CSettingsLocation;

// Runs the window until it closes; returns the exit status.
int RunGui(int argc, char** argv, const CCommandLine& commandLine, CSettings& settings,
           const CSettingsLocation& location);
