#pragma once
// The program makes itself known to the desktop at every window start
// (a portable copy excepted): its desktop entry, with the path of the
// program that runs, its MIME package with the types of the eight
// extensions, and its icon, each under the user's data folder and each
// written only when its text differs. When ".UUE" has no default
// application at all it gets QDXWin.

#include <string>
#include <string_view>

struct CDesktopPaths;

// uuePrevious is "Pref1", the default that .UUE had before QDXWin took it:
// the start takes .UUE only while it is empty, so that giving .UUE back
// later (deleting the entry) restores exactly what was there. Returns 1
// when anything changed, 0 when everything was in place, -1 when something
// could not be written. The desktop's caches are rebuilt when a file
// changed. Nothing is shown to the user.
int RegisterFileType(const CDesktopPaths& paths, const std::string& programPath,
                     std::string_view uuePrevious);

// Removes the desktop entry, the MIME package and the icon (a missing one
// is fine) and rebuilds the caches. False when one could not be removed;
// what went wrong is added to problems, a line each.
bool RemoveFileType(const CDesktopPaths& paths, std::string& problems);

// The path of the program that runs.
std::string RunningProgramPath();
