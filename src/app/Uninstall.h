#pragma once
// "--uninstall": gives every extension back to the default it had before
// QDXWin (or to none), removes the desktop entry, MIME package and icon, and
// deletes the settings file when it is the one in the user's configuration
// folder (a file beside the program, portable or not, stays). Needs no
// display. The settings are not saved afterwards.

#include <ostream>

struct CCommandLine;
class CSettings;
struct CSettingsLocation;

// Warnings go to errors; unless the command line says "--silent", the
// closing message goes to out. Returns 0, or 1 when anything failed.
int RunUninstall(const CCommandLine& commandLine, CSettings& settings,
                 const CSettingsLocation& location, std::ostream& out, std::ostream& errors);
