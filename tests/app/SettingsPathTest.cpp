/*
 * Checks where the settings file lives. IsPortableProgram decides portable mode from the program's
 * file name. ChooseSettingsPath makes the whole choice from plain inputs, without touching the
 * disk. LocateSettingsFile makes the same choice on the real file system: it tests the spot beside
 * the program and creates the folder or file it settles on.
 */
#include "app/SettingsPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/TempDir.h"

namespace {

// In the cases, "PE" counts in upper case, "open-decoder" counts, and "pete" in a folder name does
// not. Only the file name decides, and an empty path is not portable.
TEST(SettingsPathTest, PortableModeFollowsTheProgramFileName) {
    struct Case {
        const char* program;
        bool portable;
    } cases[] = {
        {"/usr/bin/qdx32win", false},
        {"/opt/qdx/qdxpe", true},
        {"/opt/qdx/QDX32WinPE", true},
        {"/home/pete/bin/qdx32win", false},
        {"/opt/qdx/Portable.bin", false},
        {"/opt/qdx/open-decoder", true},
        {"qdxpe", true},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPortableProgram(c.program), c.portable) << c.program;
}

// The table shows the order of choice. A usable spot beside the program wins, whatever the
// configuration folder is. Otherwise an absolute configuration folder is used, with any trailing
// slash dropped. An empty or relative one falls back to HOME/.config. A root home gives "/.config"
// with no doubled slash. When no absolute folder is known, the path is empty. strFolderToCreate is
// empty whenever the file sits beside the program. A portable program keeps bPortable even when it
// falls back to the configuration folder.
TEST(SettingsPathTest, ChoiceTable) {
    using O = std::optional<std::string>;
    struct Case {
        const char* name;
        const char* program;
        O xdg;
        O home;
        bool besideUsable;
        std::string path;
        std::string folder;
        bool portable;
    } cases[] = {
        {"beside the program", "/opt/q/qdx32win", O("/x"), O("/home/u"), true, "/opt/q/QDXWin.ini",
         "", false},
        {"portable copy", "/media/stick/qdxpe", std::nullopt, O("/home/u"), true,
         "/media/stick/QDXWin.ini", "", true},
        {"portable copy on read-only medium", "/media/cd/qdxpe", std::nullopt, O("/home/u"), false,
         "/home/u/.config/QDXWin/QDXWin.ini", "/home/u/.config/QDXWin", true},
        {"configuration folder named", "/usr/bin/qdx32win", O("/cfg"), O("/home/u"), false,
         "/cfg/QDXWin/QDXWin.ini", "/cfg/QDXWin", false},
        {"configuration folder with slash", "/usr/bin/qdx32win", O("/cfg/"), O("/home/u"), false,
         "/cfg/QDXWin/QDXWin.ini", "/cfg/QDXWin", false},
        {"empty configuration folder", "/usr/bin/qdx32win", O(""), O("/home/u"), false,
         "/home/u/.config/QDXWin/QDXWin.ini", "/home/u/.config/QDXWin", false},
        {"relative configuration folder", "/usr/bin/qdx32win", O("cfg"), O("/home/u/"), false,
         "/home/u/.config/QDXWin/QDXWin.ini", "/home/u/.config/QDXWin", false},
        {"home is the root", "/usr/bin/qdx32win", std::nullopt, O("/"), false,
         "/.config/QDXWin/QDXWin.ini", "/.config/QDXWin", false},
        {"no folder known", "/usr/bin/qdx32win", std::nullopt, std::nullopt, false, "", "", false},
        {"relative home", "/usr/bin/qdx32win", std::nullopt, O("home"), false, "", "", false},
    };
    for (const Case& c : cases) {
        CSettingsPathInput input;
        input.strProgramPath = c.program;
        input.strXdgConfigHome = c.xdg;
        input.strHome = c.home;
        input.bBesideProgramUsable = c.besideUsable;
        CSettingsLocation location = ChooseSettingsPath(input);
        EXPECT_EQ(location.strPath, c.path) << c.name;
        EXPECT_EQ(location.strFolderToCreate, c.folder) << c.name;
        EXPECT_EQ(location.bPortable, c.portable) << c.name;
    }
}

// Each test gets a fresh temporary folder that contains only "bin". The program file itself is
// never created, and the configuration folder does not exist until the code under test makes it.
class SettingsPathFilesTest : public ::testing::Test {
  protected:
    std::string Program(const char* name) const { return (m_dir.Path() / "bin" / name).string(); }
    std::string Config() const { return (m_dir.Path() / "config").string(); }
    std::filesystem::path Beside() const { return m_dir.Path() / "bin" / "QDXWin.ini"; }
    void SetUp() override { std::filesystem::create_directories(m_dir.Path() / "bin"); }

    TempDir m_dir;
};

TEST_F(SettingsPathFilesTest, NormalProgramUsesTheConfigurationFolderAndCreatesIt) {
    CSettingsLocation location =
        LocateSettingsFile(Program("qdx32win"), Config().c_str(), "/nonexistent");
    EXPECT_EQ(location.strPath, Config() + "/QDXWin/QDXWin.ini");
    EXPECT_TRUE(std::filesystem::is_directory(Config() + "/QDXWin"));
    EXPECT_FALSE(std::filesystem::exists(location.strPath));  // the first save creates it
    EXPECT_FALSE(std::filesystem::exists(Beside()));
    EXPECT_FALSE(location.bPortable);
}

TEST_F(SettingsPathFilesTest, ExistingFileBesideTheProgramIsUsed) {
    m_dir.Write("bin/QDXWin.ini", "[Window]\nCenter=40\n");
    CSettingsLocation location = LocateSettingsFile(Program("qdx32win"), Config().c_str(), nullptr);
    EXPECT_EQ(location.strPath, Beside().string());
    // When the existing file beside the program is used, no configuration folder is created as a
    // side effect.
    EXPECT_FALSE(std::filesystem::exists(Config()));
    // Locating the file leaves its content untouched.
    EXPECT_EQ(ReadWholeFile(Beside()), "[Window]\nCenter=40\n");
}

TEST_F(SettingsPathFilesTest, PortableProgramCreatesItsFileBesideItself) {
    CSettingsLocation location = LocateSettingsFile(Program("qdxpe"), Config().c_str(), nullptr);
    EXPECT_EQ(location.strPath, Beside().string());
    EXPECT_TRUE(location.bPortable);
    // A portable program creates an empty settings file beside itself when none exists.
    EXPECT_TRUE(std::filesystem::is_regular_file(Beside()));
    EXPECT_FALSE(std::filesystem::exists(Config()));
}

TEST_F(SettingsPathFilesTest, UnwritableCandidateBesideTheProgramIsPassedOver) {
    // A folder of that name can never be opened for writing, even by root.
    std::filesystem::create_directory(Beside());
    CSettingsLocation location = LocateSettingsFile(Program("qdx32win"), Config().c_str(), nullptr);
    EXPECT_EQ(location.strPath, Config() + "/QDXWin/QDXWin.ini");
    // The fallback applies to the portable program too, and the result still marks it portable.
    location = LocateSettingsFile(Program("qdxpe"), Config().c_str(), nullptr);
    EXPECT_EQ(location.strPath, Config() + "/QDXWin/QDXWin.ini");
    EXPECT_TRUE(location.bPortable);
}

TEST_F(SettingsPathFilesTest, UnsetConfigurationFolderFallsBackToHome) {
    std::string home = (m_dir.Path() / "home").string();
    // With no configuration folder given, the path falls under HOME/.config. The folders along the
    // way are created even though the home folder did not exist yet.
    CSettingsLocation location = LocateSettingsFile(Program("qdx32win"), nullptr, home.c_str());
    EXPECT_EQ(location.strPath, home + "/.config/QDXWin/QDXWin.ini");
    EXPECT_TRUE(std::filesystem::is_directory(home + "/.config/QDXWin"));
}

}  // namespace
