/*
 * Writes the MIME package, the desktop entry and the icon through WriteWhenDifferent, and rebuilds
 * the desktop databases only when one of them was actually written. It then sets the program as
 * the .UUE default when that type has none and no earlier default was kept. RemoveFileType unlinks
 * the same three files and always rebuilds the databases. RunningProgramPath reads the
 * /proc/self/exe link.
 */
#include "app/FileTypeRegistration.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "app/AssociationTable.h"
#include "app/DesktopPaths.h"
#include "app/DesktopTools.h"
#include "app/FileContents.h"
#include "app/MimeAppsEditor.h"
#include "app/ProgramDesktopEntry.h"

namespace {

// The .UUE rule: 1 when the default was set, 0 when none was needed, -1 on
// failure.
int TakeUnclaimedUue(const CDesktopPaths& paths, std::string_view uuePrevious) {
    // A kept previous default means the program took .UUE before, so nothing is claimed again.
    if (!uuePrevious.empty()) return 0;
    CMimeAppsEditor list;
    if (list.Load(paths.MimeAppsList()) != 0) return -1;
    const char* type = kAssociatedExtensions[kUueAssociation].pszMimeType;
    const std::optional<std::string> current = list.Default(type);
    // Any non-empty default, whatever application it names, is left alone; only an absent or empty
    // one is replaced.
    if (current && !current->empty()) return 0;
    list.SetDefault(type, kDesktopId);
    std::error_code error;
    // A folder error is not checked here; a write that then fails returns -1.
    std::filesystem::create_directories(paths.strConfigHome, error);
    return ReplaceFileContents(paths.MimeAppsList(), list.Text()) == 0 ? 1 : -1;
}

}  // namespace

int RegisterFileType(const CDesktopPaths& paths, const std::string& programPath,
                     std::string_view uuePrevious) {
    bool failed = false;
    bool changed = false;
    // Unchanged counts as neither written nor failed, so a start where everything is in place
    // reports 0.
    const auto note = [&](EWriteResult result) {
        failed = failed || result == EWriteResult::Failed;
        changed = changed || result == EWriteResult::Written;
    };
    note(WriteWhenDifferent(paths.MimePackage(), MimePackageText()));
    // When DesktopEntryText gives nothing, no entry is written and the call reports failure.
    if (const std::optional<std::string> entry = DesktopEntryText(programPath))
        note(WriteWhenDifferent(paths.DesktopEntry(), *entry));
    else
        failed = true;
    note(WriteWhenDifferent(paths.Icon(), ProgramIconSvg()));
    if (changed) UpdateDesktopDatabases(paths);

    const int uue = TakeUnclaimedUue(paths, uuePrevious);
    // Failure wins over change. For example, files written but a failed .UUE write gives -1.
    if (failed || uue < 0) return -1;
    return changed || uue > 0 ? 1 : 0;
}

bool RemoveFileType(const CDesktopPaths& paths, std::string& problems) {
    bool removed = true;
    for (const std::string& path : {paths.DesktopEntry(), paths.MimePackage(), paths.Icon()}) {
        // A file that is already missing counts as removed.
        if (::unlink(path.c_str()) == 0 || errno == ENOENT) continue;
        const int error = errno;
        problems += "Could not remove " + path + ": " + std::strerror(error) + "\n";
        removed = false;
    }
    // The databases are rebuilt even when a removal failed, so the caches match whichever files
    // are left.
    UpdateDesktopDatabases(paths);
    return removed;
}

std::string RunningProgramPath() {
    std::error_code error;
    // On error read_symlink gives an empty path, so the result is an empty string.
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}
