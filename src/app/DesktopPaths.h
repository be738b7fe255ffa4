#pragma once
// Where the desktop integration lives for this user: the desktop entry, the
// MIME package and the icon under the data folder ($XDG_DATA_HOME, else
// ~/.local/share), the default applications in mimeapps.list of the
// configuration folder ($XDG_CONFIG_HOME, else ~/.config).

#include <optional>
#include <string>

// The desktop id of the program: the name of its desktop entry.
inline constexpr const char* kDesktopId = "qdxwin.desktop";

struct CDesktopPaths {
    std::string strDataHome;
    std::string strConfigHome;

    std::string ApplicationsFolder() const { return strDataHome + "/applications"; }
    std::string DesktopEntry() const { return ApplicationsFolder() + "/" + kDesktopId; }
    std::string MimeFolder() const { return strDataHome + "/mime"; }
    std::string MimePackage() const { return MimeFolder() + "/packages/qdxwin.xml"; }
    std::string Icon() const { return strDataHome + "/icons/hicolor/scalable/apps/qdxwin.svg"; }
    std::string MimeAppsList() const { return strConfigHome + "/mimeapps.list"; }
};

// The folders for these environment values (nullptr for unset). A relative
// or empty XDG value is ignored, as the base-directory rules ask; nothing
// when neither it nor home is usable.
std::optional<CDesktopPaths> DesktopPathsFor(const char* xdgDataHome, const char* xdgConfigHome,
                                             const char* home);
// The same for this process's environment; an unset HOME is looked up in
// the user database.
std::optional<CDesktopPaths> LocateDesktopPaths();
