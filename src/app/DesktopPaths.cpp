/*
 * Turns the XDG and home values, given here or read from the process, into a CDesktopPaths through
 * the shared folder lookup; a result missing either folder gives nothing.
 */
#include "app/DesktopPaths.h"

#include <string_view>

#include "app/XdgFolders.h"

namespace {

std::optional<CDesktopPaths> PathsOf(const CXdgFolders& folders) {
    if (folders.strDataHome.empty() || folders.strConfigHome.empty()) return std::nullopt;
    return CDesktopPaths{folders.strDataHome, folders.strConfigHome};
}

}  // namespace

std::optional<CDesktopPaths> DesktopPathsFor(const char* xdgDataHome, const char* xdgConfigHome,
                                             const char* home) {
    // The lookup answers only the three names from the arguments; any other name reads as unset.
    return PathsOf(XdgFoldersFrom([&](const char* name) -> const char* {
        const std::string_view variable(name);
        if (variable == "XDG_DATA_HOME") return xdgDataHome;
        if (variable == "XDG_CONFIG_HOME") return xdgConfigHome;
        if (variable == "HOME") return home;
        return nullptr;
    }));
}

std::optional<CDesktopPaths> LocateDesktopPaths() {
    return PathsOf(XdgFoldersOfProcess());
}
