/*
 * Tests two things: how mimeapps.list text is parsed into its default, added and removed groups,
 * and how MimeAppsListFiles orders candidate files built from XDG folders.
 */
#include "app/MimeAppsList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/XdgFolders.h"

namespace {

using Strings = std::vector<std::string>;

TEST(MimeAppsListTest, ReadsTheThreeGroupsOnly) {
    // Keys are lower-cased, names are trimmed, empty entries between semicolons are dropped, and
    // CR LF ends a line. Lines without "=" and groups other than the three are skipped.
    const CMimeAppsList list = ParseMimeAppsList(
        "# comment\n"
        "[Default Applications]\n"
        "Text/Plain = a.desktop; b.desktop ;;\r\n"
        "image/png=c.desktop\n"
        "broken line\n"
        "[Added Associations]\n"
        "text/plain=d.desktop;\n"
        "[Other]\n"
        "text/plain=never.desktop\n"
        "[Removed Associations]\n"
        "text/plain=e.desktop;f.desktop\n");
    EXPECT_EQ(list.defaults.at("text/plain"), (Strings{"a.desktop", "b.desktop"}));
    EXPECT_EQ(list.defaults.at("image/png"), Strings{"c.desktop"});
    EXPECT_EQ(list.added.at("text/plain"), Strings{"d.desktop"});
    EXPECT_EQ(list.removed.at("text/plain"), (Strings{"e.desktop", "f.desktop"}));
    // Only two defaults: "broken line" adds no key.
    EXPECT_EQ(list.defaults.size(), 2u);
}

TEST(MimeAppsListTest, FilesInTheirOrderOfImportance) {
    CXdgFolders folders;
    folders.strConfigHome = "/cfg";
    folders.aConfigDirs = {"/etc/a", "/etc/b"};
    folders.strDataHome = "/data";
    folders.aDataDirs = {"/share"};
    folders.aDesktops = {"kde"};
    Strings paths;
    std::vector<int> applications;
    for (const CMimeAppsFile& file : MimeAppsListFiles(folders)) {
        paths.push_back(file.strPath);
        applications.push_back(file.nApplicationFolder);
    }
    // In each folder the desktop-prefixed file precedes the plain one. The config home and config
    // dirs come first, then the data home and data dirs, each with "applications" appended.
    EXPECT_EQ(
        paths,
        (Strings{"/cfg/kde-mimeapps.list", "/cfg/mimeapps.list", "/etc/a/kde-mimeapps.list",
                 "/etc/a/mimeapps.list", "/etc/b/kde-mimeapps.list", "/etc/b/mimeapps.list",
                 "/data/applications/kde-mimeapps.list", "/data/applications/mimeapps.list",
                 "/share/applications/kde-mimeapps.list", "/share/applications/mimeapps.list"}));
    // Config files carry -1. Data files carry the index of their data folder, with the data home
    // as 0 and "/share" as 1.
    EXPECT_EQ(applications, (std::vector<int>{-1, -1, -1, -1, -1, -1, 0, 0, 1, 1}));
}

}  // namespace
