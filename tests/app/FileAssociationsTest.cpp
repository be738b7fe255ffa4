// The file associations the Preferences dialog and the uninstall change:
// the earlier default kept in PrefN and given back, an entry without one
// removed, each extension bound to its own type, the rest of mimeapps.list
// untouched, and a folder that takes no file warned about without stopping.

#include "app/FileAssociations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AssociationTable.h"
#include "app/DesktopPaths.h"
#include "app/FileTypeRegistration.h"
#include "app/MimeAppsEditor.h"
#include "app/SettingsFile.h"
#include "platform/ProfileStore.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kUu = 1;
constexpr std::size_t kMm = 3;
constexpr std::size_t kB64 = 4;
constexpr std::size_t kMim = 7;

// Comments, other groups, an entry of another program in the group, and a
// CR LF line: none of it may change.
const std::string kUserList =
    "# my defaults\n"
    "[Added Associations]\n"
    "application/x-qdxwin-mm=viewer.desktop;\n"
    "\n"
    "[Default Applications]\n"
    "text/plain=editor.desktop\r\n"
    "application/x-qdxwin-b64=other.desktop;second.desktop;\n"
    "\n"
    "[Removed Associations]\n"
    "image/png=paint.desktop;\n";

class FileAssociationsTest : public ::testing::Test {
  protected:
    void SetUp() override { settingsPath = dir.Write("config/QDXWin/QDXWin.ini", ""); }

    CDesktopPaths Paths() const {
        return {(dir.Path() / "data").string(), (dir.Path() / "config").string()};
    }
    std::string ListText() const { return ReadWholeFile(Paths().MimeAppsList()); }
    std::optional<std::string> DefaultOf(std::size_t index) const {
        CMimeAppsEditor list;
        EXPECT_EQ(list.Load(Paths().MimeAppsList()), 0);
        return list.Default(kAssociatedExtensions[index].pszMimeType);
    }
    std::string PrefInFile(std::size_t index) const {
        CProfileStore store;
        EXPECT_TRUE(store.Load(settingsPath));
        return store.GetProfileString("Association", AssociationPrefKey(index));
    }

    // Ticks exactly the given extensions, from the state mimeapps.list has
    // now; returns the warnings.
    std::vector<std::string> Tick(std::vector<std::size_t> ticked, bool restore = false) {
        CAssociationChange change;
        change.current = ReadAssociations(Paths());
        for (std::size_t i : ticked) change.ticked[i] = true;
        change.bRestore = restore;
        std::vector<std::string> warnings;
        result = ApplyAssociations(Paths(), change, prefs, CSettingsFile(settingsPath),
                                   [&](const std::string& text) { warnings.push_back(text); });
        return warnings;
    }

    TempDir dir;
    std::string settingsPath;
    AssociationPrefs prefs;
    bool result = false;
};

TEST_F(FileAssociationsTest, TheEarlierDefaultIsKeptAndGivenBack) {
    dir.Write("config/mimeapps.list", kUserList);
    EXPECT_EQ(Tick({kB64, kUu}), std::vector<std::string>{});
    EXPECT_TRUE(result);
    const AssociationFlags state = ReadAssociations(Paths());
    for (std::size_t i = 0; i < kAssociationCount; ++i)
        EXPECT_EQ(state[i], i == kB64 || i == kUu) << kAssociatedExtensions[i].pszExtension;
    // .B64 had a default: it is kept, the whole list, in memory and file.
    EXPECT_EQ(prefs[kB64], "other.desktop;second.desktop;");
    EXPECT_EQ(PrefInFile(kB64), "other.desktop;second.desktop;");
    // .UU had none: nothing to keep.
    EXPECT_EQ(prefs[kUu], "");
    // .MM is no default anywhere, though another group names its type.
    EXPECT_EQ(DefaultOf(kMm), std::nullopt);

    // Cleared: .B64 gets its list back and the key is emptied; .UU's entry
    // goes. The file is as the user had it, byte for byte.
    EXPECT_EQ(Tick({}), std::vector<std::string>{});
    EXPECT_TRUE(result);
    EXPECT_EQ(ListText(), kUserList);
    EXPECT_EQ(prefs[kB64], "");
    EXPECT_EQ(PrefInFile(kB64), "");
    EXPECT_EQ(ReadAssociations(Paths()), AssociationFlags{});
}

TEST_F(FileAssociationsTest, EachBoxChangesItsOwnExtensionOnly) {
    // .B64 and .MM sit the other way round in the dialog and the table.
    for (const std::size_t ticked : {kB64, kMm}) {
        SCOPED_TRACE(kAssociatedExtensions[ticked].pszExtension);
        fs::remove_all(dir.Path() / "config/mimeapps.list");
        Tick({ticked});
        const AssociationFlags state = ReadAssociations(Paths());
        for (std::size_t i = 0; i < kAssociationCount; ++i) EXPECT_EQ(state[i], i == ticked) << i;
    }
    EXPECT_STREQ(kAssociatedExtensions[kB64].pszExtension, ".B64");
    EXPECT_STREQ(kAssociatedExtensions[kB64].pszMimeType, "application/x-qdxwin-b64");
    EXPECT_STREQ(kAssociatedExtensions[kMm].pszExtension, ".MM");
    EXPECT_STREQ(kAssociatedExtensions[kMm].pszMimeType, "application/x-qdxwin-mm");
    // The dialog's fourth box is .B64, its fifth .MM.
    EXPECT_EQ(kAssociationBoxOrder[3], kB64);
    EXPECT_EQ(kAssociationBoxOrder[4], kMm);
}

TEST_F(FileAssociationsTest, UnchangedBoxesLeaveTheFileAlone) {
    dir.Write("config/mimeapps.list", kUserList);
    Tick({kMim});
    const std::string text = ListText();
    const auto stamp = fs::last_write_time(Paths().MimeAppsList());
    EXPECT_EQ(Tick({kMim}), std::vector<std::string>{});
    EXPECT_EQ(ListText(), text);
    EXPECT_EQ(fs::last_write_time(Paths().MimeAppsList()), stamp);
    // A default changed by someone else meanwhile is not ours to keep: a
    // box ticked over it keeps that program, not QDXWin, as the earlier one.
    prefs[kMim] = "";
    CAssociationChange change;
    change.ticked[kMim] = true;  // current says no: the dialog opened earlier
    ApplyAssociations(Paths(), change, prefs, CSettingsFile(settingsPath),
                      [](const std::string&) {});
    EXPECT_EQ(prefs[kMim], "");
}

TEST_F(FileAssociationsTest, AnUnwritableConfigurationWarnsForEachAndGoesOn) {
    // A file where the configuration folder should be: nothing can be read
    // or written under it, whoever runs the test.
    fs::remove_all(dir.Path() / "config");
    dir.Write("config", "not a folder");
    settingsPath.clear();
    const std::vector<std::string> warnings = Tick({kUu, kB64, kMim});
    EXPECT_FALSE(result);
    ASSERT_EQ(warnings.size(), 3u);
    const char* extensions[] = {".UU", ".B64", ".MIM"};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(warnings[i], std::string("Error writing the file association of ") +
                                   extensions[i] + " in " + Paths().MimeAppsList() +
                                   ".\nNot a directory");
    EXPECT_EQ(prefs, AssociationPrefs{});

    // mimeapps.list is a folder: the same for every extension.
    fs::remove(dir.Path() / "config");
    fs::create_directories(dir.Path() / "config/mimeapps.list");
    const std::vector<std::string> again = Tick({kMm});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0].find(".MM in " + Paths().MimeAppsList() + ".\nIs a directory"),
              std::string::npos);
}

TEST_F(FileAssociationsTest, RestoreGivesEverythingBackAndRemovesTheFiles) {
    dir.Write("config/mimeapps.list", kUserList);
    ASSERT_EQ(RegisterFileType(Paths(), "/usr/bin/qdx32win", ""), 1);
    Tick({0, kB64, kMm});
    ASSERT_TRUE(result);
    // Restore ignores the boxes.
    EXPECT_EQ(Tick({0, kB64, kMm}, true), std::vector<std::string>{});
    EXPECT_TRUE(result);
    EXPECT_EQ(ListText(), kUserList);
    for (const std::string& path : {Paths().DesktopEntry(), Paths().MimePackage(), Paths().Icon()})
        EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_EQ(prefs, AssociationPrefs{});
}

}  // namespace
