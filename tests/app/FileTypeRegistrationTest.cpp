// The registration at window start: the desktop entry, MIME package and
// icon written under the data folder only when they differ, the desktop's
// caches rebuilt only then, and .UUE taken only when nothing opens it.

#include "app/FileTypeRegistration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/DesktopPaths.h"
#include "app/DesktopTools.h"
#include "app/MimeAppsEditor.h"
#include "app/ProgramDesktopEntry.h"
#include "support/TempDir.h"
#include "support/TreeSnapshot.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUue = "application/x-qdxwin-uue";
constexpr const char* kProgram = "/opt/qdx/bin/qdx32win";

bool HasTool(const char* name) {
    const char* path = std::getenv("PATH");
    return FindOnPath(name, path ? path : "").has_value();
}

class FileTypeRegistrationTest : public ::testing::Test {
  protected:
    CDesktopPaths Paths() const {
        return {(dir.Path() / "data").string(), (dir.Path() / "config").string()};
    }
    std::optional<std::string> UueDefault() const {
        CMimeAppsEditor list;
        EXPECT_EQ(list.Load(Paths().MimeAppsList()), 0);
        return list.Default(kUue);
    }

    TempDir dir;
};

TEST_F(FileTypeRegistrationTest, TheFirstStartWritesEverythingTheSecondNothing) {
    const CDesktopPaths paths = Paths();
    EXPECT_EQ(RegisterFileType(paths, kProgram, ""), 1);
    EXPECT_EQ(ReadWholeFile(paths.DesktopEntry()), *DesktopEntryText(kProgram));
    EXPECT_EQ(ReadWholeFile(paths.MimePackage()), MimePackageText());
    EXPECT_EQ(ReadWholeFile(paths.Icon()), ProgramIconSvg());
    EXPECT_EQ(paths.DesktopEntry(), (dir.Path() / "data/applications/qdxwin.desktop").string());
    EXPECT_EQ(paths.MimePackage(), (dir.Path() / "data/mime/packages/qdxwin.xml").string());
    EXPECT_EQ(paths.Icon(), (dir.Path() / "data/icons/hicolor/scalable/apps/qdxwin.svg").string());
    // Nothing opened .UUE: now QDXWin does.
    EXPECT_EQ(UueDefault(), "qdxwin.desktop");
    // The caches were rebuilt by whichever tool is there.
    if (HasTool("update-mime-database")) {
        EXPECT_NE(ReadWholeFile(dir.Path() / "data/mime/globs2").find(kUue), std::string::npos);
    }
    if (HasTool("update-desktop-database")) {
        EXPECT_NE(ReadWholeFile(dir.Path() / "data/applications/mimeinfo.cache").find(kUue),
                  std::string::npos);
    }

    // Everything is in place: not one file or folder is touched.
    const TreeSnapshot before = SnapshotTree(dir.Path());
    EXPECT_EQ(RegisterFileType(paths, kProgram, ""), 0);
    EXPECT_EQ(TreeDifference(before, SnapshotTree(dir.Path())), "");

    // The program moved: its entry is written again, the rest stays.
    EXPECT_EQ(RegisterFileType(paths, "/usr/bin/qdx32win", ""), 1);
    EXPECT_EQ(ReadWholeFile(paths.DesktopEntry()), *DesktopEntryText("/usr/bin/qdx32win"));
    const TreeSnapshot after = SnapshotTree(dir.Path());
    EXPECT_EQ(after.at("data/mime/packages/qdxwin.xml"),
              before.at("data/mime/packages/qdxwin.xml"));
    EXPECT_EQ(after.at("data/icons/hicolor/scalable/apps/qdxwin.svg"),
              before.at("data/icons/hicolor/scalable/apps/qdxwin.svg"));
    EXPECT_EQ(after.at("config/mimeapps.list"), before.at("config/mimeapps.list"));
}

TEST_F(FileTypeRegistrationTest, UueIsTakenOnlyWhenNothingOpensItAndNothingWasKept) {
    struct Case {
        const char* why;
        const char* list;  // nullptr: no mimeapps.list
        const char* pref1;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"no list at all", nullptr, "", "qdxwin.desktop"},
        {"another program opens it",
         "[Default Applications]\napplication/x-qdxwin-uue=other.desktop\n", "", "other.desktop"},
        {"an empty entry", "[Default Applications]\napplication/x-qdxwin-uue=\n", "",
         "qdxwin.desktop"},
        // A default kept from before would be restored later in place of
        // the "nothing" that is there now: the start leaves .UUE alone.
        {"a default kept in Pref1", "[Default Applications]\n", "other.desktop", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(dir.Path() / "config");
        if (c.list) dir.Write("config/mimeapps.list", c.list);
        RegisterFileType(Paths(), kProgram, c.pref1);
        EXPECT_EQ(UueDefault(), c.expected);
    }
}

TEST_F(FileTypeRegistrationTest, AFolderThatCannotBeMadeIsAFailure) {
    // A file where the data folder should be: nothing can go under it.
    dir.Write("data", "not a folder");
    EXPECT_EQ(RegisterFileType(Paths(), kProgram, ""), -1);
    // Only the configuration was writable.
    EXPECT_EQ(UueDefault(), "qdxwin.desktop");
    // A path a desktop entry cannot hold.
    fs::remove(dir.Path() / "data");
    EXPECT_EQ(RegisterFileType(Paths(), "/opt/line\nbreak/qdx32win", ""), -1);
    EXPECT_FALSE(fs::exists(Paths().DesktopEntry()));
    EXPECT_TRUE(fs::exists(Paths().MimePackage()));
}

TEST_F(FileTypeRegistrationTest, RemovingTakesTheThreeFilesAndTheTypesAway) {
    const CDesktopPaths paths = Paths();
    ASSERT_EQ(RegisterFileType(paths, kProgram, ""), 1);
    std::string problems;
    EXPECT_TRUE(RemoveFileType(paths, problems));
    EXPECT_EQ(problems, "");
    for (const std::string& path : {paths.DesktopEntry(), paths.MimePackage(), paths.Icon()})
        EXPECT_FALSE(fs::exists(path)) << path;
    if (HasTool("update-mime-database")) {
        EXPECT_EQ(ReadWholeFile(dir.Path() / "data/mime/globs2").find("qdxwin"), std::string::npos);
    }
    // Nothing left to remove is no failure.
    EXPECT_TRUE(RemoveFileType(paths, problems));
    // A folder in place of the entry cannot be unlinked.
    fs::create_directories(paths.DesktopEntry());
    EXPECT_FALSE(RemoveFileType(paths, problems));
    EXPECT_NE(problems.find("Could not remove " + paths.DesktopEntry() + ": "), std::string::npos);
}

TEST(DesktopPathsTest, FoldersFollowTheBaseDirectoryRules) {
    const auto both = DesktopPathsFor("/x/data/", "/x/config", "/home/u");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->strDataHome, "/x/data");
    EXPECT_EQ(both->MimeAppsList(), "/x/config/mimeapps.list");
    const auto fallback = DesktopPathsFor("relative/data", "", "/home/u/");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->strDataHome, "/home/u/.local/share");
    EXPECT_EQ(fallback->strConfigHome, "/home/u/.config");
    EXPECT_FALSE(DesktopPathsFor(nullptr, "/x/config", nullptr));
    EXPECT_FALSE(DesktopPathsFor("/x/data", nullptr, "home"));
}

TEST(DesktopToolsTest, OnlyAbsoluteFoldersOfThePathAreSearched) {
    TempDir dir;
    const std::string tool = dir.Write("bin/tool", "#!/bin/sh\nexit 3\n");
    fs::permissions(tool, fs::perms::owner_all);
    fs::create_directories(dir.Path() / "bin/folder");
    const std::string bin = (dir.Path() / "bin").string();
    EXPECT_EQ(FindOnPath("tool", "/nonexistent::" + bin), tool);
    EXPECT_EQ(FindOnPath("tool", "relative:" + bin + "/"), bin + "//tool");
    EXPECT_FALSE(FindOnPath("tool", ":relative:/nonexistent"));
    EXPECT_FALSE(FindOnPath("folder", bin));
    // Started without a shell; the exit status is seen.
    EXPECT_FALSE(RunTool(tool, {tool}));
    EXPECT_TRUE(RunTool("/bin/sh", {"sh", "-c", "exit 0"}));
    EXPECT_FALSE(RunTool((dir.Path() / "missing").string(), {"missing"}));
}

}  // namespace
