// "--uninstall" as a real process without a display: the associations go
// back to what the user had, the desktop entry, MIME package and icon go,
// the settings file in the configuration folder goes, a settings file
// beside the program stays, and nothing else is touched.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/AssociationTable.h"
#include "app/DesktopPaths.h"
#include "app/FileAssociations.h"
#include "app/FileTypeRegistration.h"
#include "app/SettingsFile.h"
#include "core/StringTable.h"
#include "platform/ProfileStore.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/TreeSnapshot.h"

namespace {

namespace fs = std::filesystem;

const std::string kUserList =
    "# kept as it is\n"
    "[Default Applications]\n"
    "text/plain=editor.desktop\n"
    "application/x-qdxwin-b64=other.desktop\n"
    "\n"
    "[Added Associations]\n"
    "text/plain=editor.desktop;notes.desktop;\n";

class UninstallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir.Path() / "home");
        dir.Write("config/mimeapps.list", kUserList);
        settingsPath = dir.Write("config/QDXWin/QDXWin.ini", "[Preferences]\nOverwrite=1\n");
    }

    CDesktopPaths Paths() const {
        return {(dir.Path() / "data").string(), (dir.Path() / "config").string()};
    }

    // What a user of the window leaves: the program registered, .UUE taken
    // at start, .B64 (which another program opened) and .MM ticked.
    void Associate(const std::string& settings) {
        ASSERT_EQ(RegisterFileType(Paths(), QDX_PROGRAM_PATH, ""), 1);
        CAssociationChange change;
        change.current = ReadAssociations(Paths());
        change.ticked = change.current;
        change.ticked[3] = change.ticked[4] = true;
        AssociationPrefs prefs;
        ASSERT_TRUE(ApplyAssociations(Paths(), change, prefs, CSettingsFile(settings),
                                      [](const std::string& text) { ADD_FAILURE() << text; }));
        ASSERT_EQ(prefs[4], "other.desktop");
        ASSERT_NE(ReadWholeFile(Paths().MimeAppsList()), kUserList);
    }

    // With display set the run could show a window (Qt's offscreen one); an
    // uninstall must not: one would wait to be closed and then save its
    // placement into the settings file just deleted.
    CRunOptions Options(bool display = false) const {
        CRunOptions options;
        options.m_aEnvironment = {
            {"XDG_DATA_HOME", (dir.Path() / "data").string()},
            {"XDG_CONFIG_HOME", (dir.Path() / "config").string()},
            {"HOME", (dir.Path() / "home").string()},
            {"DISPLAY", display ? ":0" : ""},
            {"WAYLAND_DISPLAY", ""},
            {"QT_QPA_PLATFORM", "offscreen"},
        };
        options.m_nTimeoutMs = 30000;
        return options;
    }

    void ExpectDesktopFilesGone() const {
        EXPECT_EQ(ReadWholeFile(Paths().MimeAppsList()), kUserList);
        for (const std::string& path :
             {Paths().DesktopEntry(), Paths().MimePackage(), Paths().Icon()})
            EXPECT_FALSE(fs::exists(path)) << path;
    }

    TempDir dir;
    std::string settingsPath;
};

TEST_F(UninstallTest, SilentRestoresRemovesAndPrintsNothing) {
    Associate(settingsPath);
    CProfileStore store;
    ASSERT_TRUE(store.Load(settingsPath));
    ASSERT_EQ(store.GetProfileString("Association", "Pref5"), "other.desktop");
    const TreeSnapshot before = SnapshotTree(dir.Path());

    const CRunResult run = RunQdx({"--uninstall", "--silent"}, Options(true));
    EXPECT_TRUE(run.Exited()) << run.Describe();
    EXPECT_EQ(run.m_nExitStatus, 0) << run.Describe();
    EXPECT_EQ(run.m_strStdout, "");
    EXPECT_EQ(run.m_strStderr, "");
    ExpectDesktopFilesGone();
    EXPECT_FALSE(fs::exists(dir.Path() / "config/QDXWin"));

    // Every change is one of those: the list, the three files and the
    // settings with their folder gone, and the desktop's caches under
    // data/mime and data/applications rebuilt. Nothing else, and nothing in
    // the home folder.
    const std::string difference = TreeDifference(before, SnapshotTree(dir.Path()));
    std::string unexpected;
    for (std::size_t start = 0; start < difference.size();) {
        const std::size_t end = difference.find('\n', start);
        const std::string line = difference.substr(start, end - start);
        start = end + 1;
        const std::string path = line.substr(2);
        const bool expected =
            line == "~ config/mimeapps.list" || line == "~ config" || line == "- config/QDXWin" ||
            line == "- config/QDXWin/QDXWin.ini" || line == "- data/applications/qdxwin.desktop" ||
            line == "- data/mime/packages/qdxwin.xml" ||
            line == "- data/icons/hicolor/scalable/apps/qdxwin.svg" ||
            path.rfind("data/mime", 0) == 0 || path.rfind("data/applications", 0) == 0 ||
            line == "~ data/icons/hicolor/scalable/apps";
        if (!expected) unexpected += line + "\n";
    }
    EXPECT_EQ(unexpected, "");
    EXPECT_TRUE(fs::is_empty(dir.Path() / "home"));
}

TEST_F(UninstallTest, WithoutSilentTheClosingMessageIsPrinted) {
    Associate(settingsPath);
    // Another file in the settings folder keeps the folder.
    dir.Write("config/QDXWin/notes.txt", "mine");
    const CRunResult run = RunQdx({"/uninstall"}, Options());
    EXPECT_EQ(run.m_nExitStatus, 0) << run.Describe();
    EXPECT_EQ(run.m_strStdout, std::string(LoadString(334)) + "\n");
    EXPECT_EQ(run.m_strStdout,
              "File associations removed and/or restored.  QDX32Win may be deleted.\n");
    EXPECT_EQ(run.m_strStderr, "");
    ExpectDesktopFilesGone();
    EXPECT_FALSE(fs::exists(settingsPath));
    EXPECT_TRUE(fs::exists(dir.Path() / "config/QDXWin/notes.txt"));

    // Nothing left to do is no failure.
    const CRunResult again = RunQdx({"--uninstall", "--silent"}, Options());
    EXPECT_EQ(again.m_nExitStatus, 0) << again.Describe();
    EXPECT_EQ(again.m_strStdout + again.m_strStderr, "");
}

TEST_F(UninstallTest, ASettingsFileBesideAPortableProgramStays) {
    // A portable copy ("pe" in its name) keeps its settings beside it.
    const fs::path program = dir.Path() / "stick" / "qdxpe";
    fs::create_directories(program.parent_path());
    fs::copy_file(QDX_PROGRAM_PATH, program);
    const std::string beside = dir.Write("stick/QDXWin.ini", "[Preferences]\nOverwrite=1\n");
    Associate(beside);
    const CRunResult run = RunProgram(program.string(), {"--uninstall"}, Options());
    EXPECT_EQ(run.m_nExitStatus, 0) << run.Describe();
    ExpectDesktopFilesGone();
    // The kept default came from the file beside the program, which stays
    // with the key emptied; the one in the configuration folder is not its.
    CProfileStore store;
    ASSERT_TRUE(store.Load(beside));
    EXPECT_EQ(store.GetProfileString("Association", "Pref5", "absent"), "");
    EXPECT_EQ(store.GetProfileInt("Preferences", "Overwrite", 0), 1);
    EXPECT_TRUE(fs::exists(settingsPath));
}

TEST_F(UninstallTest, AFailureIsReportedWithExitStatusOne) {
    Associate(settingsPath);
    // A folder in place of the desktop entry cannot be removed.
    fs::remove(Paths().DesktopEntry());
    fs::create_directories(Paths().DesktopEntry() + "/inside");
    const CRunResult run = RunQdx({"--uninstall", "--silent"}, Options());
    EXPECT_EQ(run.m_nExitStatus, 1) << run.Describe();
    EXPECT_EQ(run.m_strStdout, "");
    EXPECT_EQ(run.m_strStderr,
              "qdx32win: Could not remove " + Paths().DesktopEntry() + ": Is a directory\n");
    // The rest was still done.
    EXPECT_EQ(ReadWholeFile(Paths().MimeAppsList()), kUserList);
    EXPECT_FALSE(fs::exists(Paths().MimePackage()));
    EXPECT_FALSE(fs::exists(settingsPath));
}

}  // namespace
