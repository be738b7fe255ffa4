#pragma once
// Where the settings file lives. A "QDXWin.ini" beside the program is used
// when it can be written; a program whose file name holds "pe" (a portable
// copy) creates it there. Otherwise the file is "QDXWin/QDXWin.ini" in the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).

#include <optional>
#include <string>
#include <string_view>

struct CSettingsPathInput {
    std::string strProgramPath;  // full path of the program file
    std::optional<std::string> strXdgConfigHome;
    std::optional<std::string> strHome;
    // The "QDXWin.ini" beside the program could be opened for writing (in
    // portable mode: created when missing).
    bool bBesideProgramUsable = false;
};

struct CSettingsLocation {
    std::string strPath;            // the settings file; empty when there is none
    std::string strFolderToCreate;  // to create, with its parents, before the first write
    bool bPortable = false;         // portable copy: also leaves the desktop associations alone
};

// Portable mode: the program's file name, lower-cased, contains "pe".
bool IsPortableProgram(std::string_view programPath);
// "QDXWin.ini" in the program's folder.
std::string SettingsPathBesideProgram(std::string_view programPath);
// The choice itself, from the facts gathered by LocateSettingsFile.
CSettingsLocation ChooseSettingsPath(const CSettingsPathInput& input);

// True when path can be opened for reading and writing; with bCreate a
// missing file is created (empty).
bool ProbeSettingsFile(const std::string& path, bool bCreate);
// Gathers the facts for the program at programPath with the given
// environment values (nullptr for unset), chooses, and creates the folder.
// An unset HOME is looked up in the user database.
CSettingsLocation LocateSettingsFile(const std::string& programPath, const char* xdgConfigHome,
                                     const char* home);
// The same for the running program and its environment.
CSettingsLocation LocateSettingsFile();
