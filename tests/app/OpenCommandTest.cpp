/*
 * Tests how an output's opening program is chosen. The steps are taking the extension from a name,
 * rejecting extensions that are started directly, and ordering the extensions to look up: the
 * name's own, then the detected type's. The last step finds a desktop entry through a fixed MIME
 * table over a temporary desktop tree. FindOpenCommandTest builds programs and .desktop entries in
 * SetUp. Each test then calls FindOpenCommand and checks the chosen entry id, the argument list
 * LaunchCommandLine builds, the terminal wrapper, and whether the entry counts as this program.
 */
#include "app/OpenCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/catalogue/FileTypes.h"
#include "support/DesktopTree.h"

namespace {

using Strings = std::vector<std::string>;

// Only the text after the last dot counts, so "a.tar.gz" gives "gz". A trailing dot gives an empty
// extension, and a leading dot still starts one, so ".profile" gives "profile".
TEST(OpenCommandTest, ExtensionIsTheTextAfterTheLastDot) {
    EXPECT_EQ(OutputExtension("a.tar.gz"), "gz");
    EXPECT_EQ(OutputExtension("README"), "");
    EXPECT_EQ(OutputExtension("ends."), "");
    EXPECT_EQ(OutputExtension(".profile"), "profile");
}

TEST(OpenCommandTest, ProgramFilesAreKnownByExtensionIgnoringCase) {
    for (const char* extension : {"EXE", "exe", "Com", "bat", "SCR", "vbs", "hta", "reg", "sh",
                                  "Desktop", "run", "AppImage", "msi", "jar", "py"})
        EXPECT_TRUE(IsDirectlyStarted(extension)) << extension;
    // "exe2" and "ex" fail, so the whole extension must match a listed one; neither a prefix nor
    // an extension that merely contains one is enough.
    for (const char* extension : {"", "txt", "jpg", "exe2", "ex", "uue", "001"})
        EXPECT_FALSE(IsDirectlyStarted(extension)) << extension;
}

// One file name, the type detected from its data, and the extensions expected in lookup order.
struct TryCase {
    const char* name;
    int detectedType;
    Strings expected;
};

class ExtensionsToTryTest : public ::testing::TestWithParam<TryCase> {};

TEST_P(ExtensionsToTryTest, OwnExtensionThenTheDetectedType) {
    const TryCase& c = GetParam();
    EXPECT_EQ(ExtensionsToTry(c.name, c.detectedType), c.expected) << c.name;
}

// A name without an extension tries only the detected type, and TYPE_UNKNOWN adds nothing. Only
// the exact "001" piece stops the detected type; "r01" and "0012" still add "rar".
INSTANTIATE_TEST_SUITE_P(Names, ExtensionsToTryTest,
                         ::testing::Values(TryCase{"holiday.dat", TYPE_JPG, {"dat", "jpg"}},
                                           // The same type in other letters is no second try.
                                           TryCase{"holiday.JPG", TYPE_JPG, {"JPG"}},
                                           TryCase{"notes.txt", TYPE_UNKNOWN, {"txt"}},
                                           TryCase{"picture", TYPE_PNG, {"png"}},
                                           TryCase{"picture", TYPE_UNKNOWN, {}},
                                           // A split-archive piece is looked up by its own
                                           // extension alone, whatever its first bytes are.
                                           TryCase{"archive.001", TYPE_RAR, {"001"}},
                                           TryCase{"archive.r01", TYPE_RAR, {"r01", "rar"}},
                                           TryCase{"archive.0012", TYPE_RAR, {"0012", "rar"}}));

// What the desktop's MIME database would say, for the cases below.
std::vector<std::string> TypesOf(std::string_view extension) {
    // std::less<> lets find take the string_view directly, without building a std::string key.
    static const std::map<std::string, Strings, std::less<>> kTypes = {
        {"txt", {"text/plain"}},
        {"jpg", {"image/jpeg"}},
        {"rar", {"application/vnd.rar"}},
        {"dat", {"application/x-data"}},
        {"uue", {"text/x-uuencode", "text/plain"}},
        {"own", {"application/x-own"}},
        {"exe", {"application/x-ms-dos-executable"}},
    };
    const auto found = kTypes.find(extension);
    // An unlisted extension yields an empty list, so "holiday.xyz" falls through to its detected
    // type.
    return found == kTypes.end() ? Strings{} : found->second;
}

class FindOpenCommandTest : public ::testing::Test {
  protected:
    // Every Exec program must exist in the tree's bin folder. m_strOwn, the path of real-qdx, is
    // passed to FindOpenCommand as this program. qdx-link is a symlink to it, so an entry naming
    // the link still resolves to this program. Entries are spread over the "data" and "share"
    // folders.
    void SetUp() override {
        tree.Program("text-viewer");
        tree.Program("picture-viewer");
        tree.Program("archiver");
        m_strOwn = tree.Program("real-qdx");
        std::filesystem::create_symlink(m_strOwn, tree.Path("bin/qdx-link"));
        tree.Entry("data", "text.desktop", "text-viewer --view %f", "text/plain;");
        tree.Entry("data", "pictures.desktop", "picture-viewer %U", "image/jpeg;");
        tree.Entry("data", "archives.desktop", "archiver %f", "application/vnd.rar;");
        tree.Entry("share", "qdxwin.desktop", "text-viewer %F", "text/x-uuencode;");
        tree.Entry("share", "linked.desktop", "qdx-link %F", "application/x-own;");
    }
    // Uses the fixed TypesOf table as the MIME lookup, with this program's path from SetUp.
    std::optional<COpenCommand> Find(const char* name, int detectedType) {
        return FindOpenCommand(name, detectedType, tree.Folders(), TypesOf, m_strOwn);
    }

    DesktopTree tree;
    std::string m_strOwn;
};

// "holiday.dat" has a MIME type without any entry, so the JPG type decides. "setup.exe" has a
// type, but no entry opens it.
TEST_F(FindOpenCommandTest, TheNameFirstThenTheDetectedType) {
    struct Case {
        const char* name;
        int detectedType;
        const char* expectedId;  // empty: nothing opens it
    };
    const Case cases[] = {
        {"notes.txt", TYPE_UNKNOWN, "text.desktop"},
        {"photo.jpg", TYPE_JPG, "pictures.desktop"},
        // No program for the name's type: the detected type's.
        {"holiday.dat", TYPE_JPG, "pictures.desktop"},
        {"holiday.dat", TYPE_UNKNOWN, ""},
        // No type for the extension at all: the same.
        {"holiday.xyz", TYPE_JPG, "pictures.desktop"},
        {"archive.rar", TYPE_RAR, "archives.desktop"},
        // A piece of a split archive is no whole archive for the archiver.
        {"archive.001", TYPE_RAR, ""},
        {"setup.exe", TYPE_EXE, ""},
    };
    for (const Case& c : cases) {
        const std::optional<COpenCommand> command = Find(c.name, c.detectedType);
        // An empty expected id means no command at all.
        if (c.expectedId[0] == '\0') {
            EXPECT_FALSE(command.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(command.has_value()) << c.name;
        EXPECT_EQ(command->strDesktopId, c.expectedId) << c.name;
        EXPECT_FALSE(command->bThisProgram) << c.name;
    }
}

TEST_F(FindOpenCommandTest, ArgumentsNameTheFileOnce) {
    const std::optional<COpenCommand> command = Find("notes.txt", TYPE_UNKNOWN);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->strProgram, tree.Path("bin/text-viewer"));
    // A name with quotes, spaces and "$(x)" must come back as one unchanged argument in place of
    // %f.
    const std::string file = "/work/it's a \"file\" $(x).txt";
    EXPECT_EQ(LaunchCommandLine(*command, file), (Strings{command->strProgram, "--view", file}));
    COpenCommand broken = *command;
    // An unclosed quote in Exec makes the command line fail as a whole instead of yielding a
    // partial argument list.
    broken.strExec = "text-viewer \"%f";
    EXPECT_FALSE(LaunchCommandLine(broken, file).has_value());
}

TEST_F(FindOpenCommandTest, ATerminalProgramRunsInTheTerminal) {
    tree.Program("editor");
    // The extra "Terminal=true" line marks the entry as needing a terminal.
    tree.Entry("data", "editor.desktop", "editor -n %f", "text/x-editable;", "Terminal=true\n");
    const auto typesOf = [](std::string_view) { return Strings{"text/x-editable"}; };
    // No terminal: the entry cannot be used.
    EXPECT_FALSE(FindOpenCommand("a.ed", 0, tree.Folders(), typesOf, m_strOwn).has_value());
    // Once x-terminal-emulator exists, the same lookup succeeds. The command line becomes the
    // terminal, "-e", the resolved program, its arguments and the file.
    const std::string terminal = tree.Program("x-terminal-emulator");
    const std::optional<COpenCommand> command =
        FindOpenCommand("a.ed", 0, tree.Folders(), typesOf, m_strOwn);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->strTerminal, terminal);
    EXPECT_EQ(LaunchCommandLine(*command, "/w/a.ed"),
              (Strings{terminal, "-e", tree.Path("bin/editor"), "-n", "/w/a.ed"}));
}

// qdxwin.desktop executes text-viewer, not real-qdx, so its bThisProgram can only come from the
// desktop id. linked.desktop is matched through the symlink to m_strOwn.
TEST_F(FindOpenCommandTest, ThisProgramByItsIdOrItsExecutable) {
    const std::optional<COpenCommand> byId = Find("inner.uue", TYPE_UNKNOWN);
    ASSERT_TRUE(byId.has_value());
    EXPECT_EQ(byId->strDesktopId, "qdxwin.desktop");
    EXPECT_TRUE(byId->bThisProgram);
    // The entry names a link to this program's executable.
    const std::optional<COpenCommand> byProgram = Find("data.own", TYPE_UNKNOWN);
    ASSERT_TRUE(byProgram.has_value());
    EXPECT_EQ(byProgram->strDesktopId, "linked.desktop");
    EXPECT_TRUE(byProgram->bThisProgram);
}

}  // namespace
