/*
 * Carries out --uninstall. It restores the previous associations through the desktop files, then
 * deletes the settings file of the configuration folder. One success flag is kept across both
 * steps, and a warning is printed for each failure.
 */
#include "app/Uninstall.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "app/CommandLine.h"
#include "app/DesktopPaths.h"
#include "app/FileAssociations.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "app/SettingsPath.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"

namespace {

// The settings file in the configuration folder goes, with its folder when
// nothing else is in it. False when the file could not be deleted.
bool DeleteDefaultSettings(const CSettingsLocation& location, std::ostream& errors) {
    // A file beside the program has no folder to create, so it is kept and counts as success.
    if (location.strFolderToCreate.empty() || location.strPath.empty()) return true;
    bool ok = true;
    // A file that is already gone counts as deleted.
    if (::unlink(location.strPath.c_str()) != 0 && errno != ENOENT) {
        const int error = errno;
        errors << "qdx32win: could not delete " << location.strPath << ": " << std::strerror(error)
               << "\n";
        ok = false;
    }
    // A folder holding other files stays.
    ::rmdir(location.strFolderToCreate.c_str());
    return ok;
}

}  // namespace

int RunUninstall(const CCommandLine& commandLine, CSettings& settings,
                 const CSettingsLocation& location, std::ostream& out, std::ostream& errors) {
    bool ok = true;
    const std::optional<CDesktopPaths> paths = LocateDesktopPaths();
    if (paths) {
        CAssociationChange change;
        change.current = ReadAssociations(*paths);
        change.bRestore = true;
        ok = ApplyAssociations(
            *paths, change, settings.m_strAssociationPref, CSettingsFile(location.strPath),
            [&errors](const std::string& text) { errors << "qdx32win: " << text << "\n"; });
    } else {
        errors << "qdx32win: no home folder is known: the desktop files cannot be found\n";
        ok = false;
    }
    // The deletion comes first in the expression so that it runs even when the associations
    // failed.
    ok = DeleteDefaultSettings(location, errors) && ok;
    // The message is printed even when a step failed; only the return value tells.
    if (!commandLine.m_bSilent) out << LoadString(MSG_UNINSTALLED) << "\n";
    return ok ? 0 : 1;
}
