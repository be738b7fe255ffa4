/*
 * Checks how the XDG folders, desktop names and search path are read from environment variables.
 * The variables come through a lookup function, so the real environment is never touched;
 * FoldersOf serves them from a map and gives null for any name not in it.
 */
#include "app/XdgFolders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

CXdgFolders FoldersOf(const std::map<std::string, std::string>& variables) {
    return XdgFoldersFrom([&variables](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    });
}

// Trailing slashes are cut, and relative or empty entries in a list are dropped. Desktop names are
// lower-cased with empty ones dropped, and PATH is kept as given. ApplicationFolders is the data
// home and then each data folder, each with applications appended.
TEST(XdgFoldersTest, VariablesNameTheFolders) {
    const CXdgFolders folders = FoldersOf({{"HOME", "/home/me"},
                                           {"XDG_CONFIG_HOME", "/cfg/"},
                                           {"XDG_CONFIG_DIRS", "/etc/a:relative:/etc/b//"},
                                           {"XDG_DATA_HOME", "/data"},
                                           {"XDG_DATA_DIRS", "/share/one::/share/two"},
                                           {"XDG_CURRENT_DESKTOP", "KDE:ubuntu:"},
                                           {"PATH", "/opt/bin:/usr/bin"}});
    EXPECT_EQ(folders.strConfigHome, "/cfg");
    EXPECT_EQ(folders.aConfigDirs, (Strings{"/etc/a", "/etc/b"}));
    EXPECT_EQ(folders.strDataHome, "/data");
    EXPECT_EQ(folders.aDataDirs, (Strings{"/share/one", "/share/two"}));
    EXPECT_EQ(folders.aDesktops, (Strings{"kde", "ubuntu"}));
    EXPECT_EQ(folders.strSearchPath, "/opt/bin:/usr/bin");
    EXPECT_EQ(
        folders.ApplicationFolders(),
        (Strings{"/data/applications", "/share/one/applications", "/share/two/applications"}));
}

// A relative or empty value counts as unset. The homes fall back to HOME, its trailing slash
// removed, plus .config or .local/share. A list left without an absolute entry falls back to
// /etc/xdg, or to /usr/local/share and /usr/share, and a missing PATH gives
// /usr/local/bin:/usr/bin:/bin.
TEST(XdgFoldersTest, DefaultsForUnsetEmptyOrRelativeValues) {
    const CXdgFolders folders = FoldersOf({{"HOME", "/home/me/"},
                                           {"XDG_CONFIG_HOME", "relative"},
                                           {"XDG_DATA_DIRS", ""},
                                           {"XDG_CONFIG_DIRS", "only/relative"}});
    EXPECT_EQ(folders.strConfigHome, "/home/me/.config");
    EXPECT_EQ(folders.aConfigDirs, Strings{"/etc/xdg"});
    EXPECT_EQ(folders.strDataHome, "/home/me/.local/share");
    EXPECT_EQ(folders.aDataDirs, (Strings{"/usr/local/share", "/usr/share"}));
    EXPECT_TRUE(folders.aDesktops.empty());
    EXPECT_EQ(folders.strSearchPath, "/usr/local/bin:/usr/bin:/bin");

    // Without a home the user's folders are unknown, and left out.
    const CXdgFolders homeless = FoldersOf({});
    EXPECT_EQ(homeless.strConfigHome, "");
    EXPECT_EQ(homeless.strDataHome, "");
    EXPECT_EQ(homeless.ApplicationFolders(),
              (Strings{"/usr/local/share/applications", "/usr/share/applications"}));
}

}  // namespace
