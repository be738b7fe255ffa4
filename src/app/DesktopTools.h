#pragma once
// The desktop's own tools that rebuild its caches after the integration
// files changed: update-mime-database and update-desktop-database. They are
// looked up on PATH and started directly with their arguments, never
// through a shell; their output is thrown away and a failure changes
// nothing for the caller.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CDesktopPaths;

// The program name found in one of the folders of pathValue (a PATH value).
// Only absolute folders count: an empty or relative entry would run
// whatever lies in the current folder.
std::optional<std::string> FindOnPath(std::string_view name, std::string_view pathValue);

// Runs program with arguments (argv[0] is program), standard input, output
// and error on /dev/null, and waits for it. True when it exited with 0.
bool RunTool(const std::string& program, const std::vector<std::string>& arguments);

// Rebuilds the user's MIME database and desktop-entry cache under the data
// folder, with whichever of the two tools PATH has.
void UpdateDesktopDatabases(const CDesktopPaths& paths);
