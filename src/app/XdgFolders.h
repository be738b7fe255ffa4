#pragma once
// The folders where the desktop keeps its settings and its data, as the
// environment names them: XDG_CONFIG_HOME (default ~/.config),
// XDG_CONFIG_DIRS (/etc/xdg), XDG_DATA_HOME (~/.local/share) and
// XDG_DATA_DIRS (/usr/local/share:/usr/share); the desktops named by
// XDG_CURRENT_DESKTOP; and PATH, where programs are looked for.

#include <functional>
#include <string>
#include <vector>

struct CXdgFolders {
    std::string strConfigHome;             // empty when neither it nor HOME is set
    std::vector<std::string> aConfigDirs;  // most important first
    std::string strDataHome;
    std::vector<std::string> aDataDirs;  // most important first
    std::vector<std::string> aDesktops;  // XDG_CURRENT_DESKTOP's names in lower case
    std::string strSearchPath;           // PATH

    // Every "applications" folder, the user's first: where desktop entries
    // are looked for by their ids.
    std::vector<std::string> ApplicationFolders() const;
};

// Reads a variable; null when it is not set.
using EnvironmentReader = std::function<const char*(const char* name)>;

// The folders the variables read through getenv name. Relative paths are
// ignored, as are empty entries; an unset or empty variable takes its
// default. Trailing "/" are dropped.
CXdgFolders XdgFoldersFrom(const EnvironmentReader& getenv);
// The same for this process's environment; an unset HOME is looked up in the
// user database.
CXdgFolders XdgFoldersOfProcess();
// The home folder of the user this process runs as, from the user database;
// empty when it has none.
std::string HomeOfUser();
