// The desktop entry with the program's path filled in: quoted as the
// Desktop Entry rules ask (checked against the desktop's own validator and
// launcher), and the MIME package and desktop entry listing the same eight
// types as the extension table.

#include "app/ProgramDesktopEntry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "app/AssociationTable.h"
#include "app/DesktopTools.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::optional<std::string> Tool(const char* name) {
    const char* path = std::getenv("PATH");
    return FindOnPath(name, path ? path : "");
}

// The values of key in the text, one per line that starts with "key=".
std::vector<std::string> Values(const std::string& text, const std::string& key) {
    std::vector<std::string> values;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.rfind(key + "=", 0) == 0) values.push_back(line.substr(key.size() + 1));
        start = end + 1;
    }
    return values;
}

TEST(ProgramDesktopEntryTest, ArgumentsAreQuotedOnlyWhenTheyMustBe) {
    struct Case {
        const char* argument;
        const char* written;
    };
    const Case cases[] = {
        {"/usr/bin/qdx32win", "/usr/bin/qdx32win"},
        {"/opt/my apps/qdx32win", "\"/opt/my apps/qdx32win\""},
        {"/home/me/bin/qdx*", "\"/home/me/bin/qdx*\""},
        {"/a$b/qdx32win", "\"/a\\\\$b/qdx32win\""},
        {"/a\"b/qdx32win", "\"/a\\\\\"b/qdx32win\""},
        {"/a`b/qdx32win", "\"/a\\\\`b/qdx32win\""},
        {"/a\\b/qdx32win", "\"/a\\\\\\\\b/qdx32win\""},
        {"/100%/qdx32win", "/100%%/qdx32win"},
        {"/x y%/qdx32win", "\"/x y%%/qdx32win\""},
        {"/a'b;c/qdx32win", "\"/a'b;c/qdx32win\""},
        {"", "\"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteExecArgument(c.argument), c.written) << c.argument;
}

TEST(ProgramDesktopEntryTest, TheProgramPathReplacesTheInstalledNameInEveryExecLine) {
    const std::string entryTemplate =
        "[Desktop Entry]\nName=qdx32win\nExec=qdx32win %F\nTryExec=qdx32win\n"
        "[Desktop Action Extract]\nExec=qdx32win --extract \"--outdir=*\" %f\n"
        "Exec=qdx32winner %f\nExec=qdx32win";
    const auto filled = FillDesktopEntry(entryTemplate, "/opt/my apps/qdx32win");
    ASSERT_TRUE(filled);
    EXPECT_EQ(*filled,
              "[Desktop Entry]\nName=qdx32win\nExec=\"/opt/my apps/qdx32win\" %F\n"
              "TryExec=qdx32win\n[Desktop Action Extract]\n"
              "Exec=\"/opt/my apps/qdx32win\" --extract \"--outdir=*\" %f\n"
              "Exec=qdx32winner %f\nExec=\"/opt/my apps/qdx32win\"");
    // A desktop entry holds one line per key and UTF-8 text only.
    EXPECT_FALSE(FillDesktopEntry(entryTemplate, "/opt/new\nline/qdx32win"));
    EXPECT_FALSE(FillDesktopEntry(entryTemplate, "/opt/tab\t/qdx32win"));
    EXPECT_FALSE(FillDesktopEntry(entryTemplate, "/opt/latin1-\xe9/qdx32win"));
    EXPECT_FALSE(FillDesktopEntry(entryTemplate, ""));
    EXPECT_TRUE(FillDesktopEntry(entryTemplate, "/opt/caf\xc3\xa9/qdx32win"));

    const auto entry = DesktopEntryText("/usr/local/bin/qdx32win");
    ASSERT_TRUE(entry);
    EXPECT_EQ(Values(*entry, "Exec"),
              (std::vector<std::string>{"/usr/local/bin/qdx32win %F",
                                        "/usr/local/bin/qdx32win --extract \"--outdir=*\" %f"}));
    EXPECT_EQ(Values(*entry, "Icon"), std::vector<std::string>{"qdxwin"});
    EXPECT_EQ(Values(*entry, "Name"), (std::vector<std::string>{"QDXWin", "QDXWin Extract here:"}));
}

TEST(ProgramDesktopEntryTest, EntryAndPackageNameTheTypesOfTheTable) {
    const auto entry = DesktopEntryText("/usr/bin/qdx32win");
    ASSERT_TRUE(entry);
    std::string types;
    for (const CAssociatedExtension& extension : kAssociatedExtensions)
        types += std::string(extension.pszMimeType) + ";";
    EXPECT_EQ(Values(*entry, "MimeType"), std::vector<std::string>{types});

    // The package as the desktop's database reads it: every type with the
    // glob of its extension, weighted above the usual 50.
    const auto update = Tool("update-mime-database");
    if (!update) GTEST_SKIP() << "update-mime-database is missing (package shared-mime-info)";
    TempDir dir;
    dir.Write("mime/packages/qdxwin.xml", std::string(MimePackageText()));
    ASSERT_TRUE(RunTool(*update, {*update, (dir.Path() / "mime").string()}));
    std::set<std::string> expected;
    for (const CAssociatedExtension& extension : kAssociatedExtensions) {
        std::string pattern = "*" + std::string(extension.pszExtension);
        for (char& c : pattern) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        expected.insert(std::string(":") + extension.pszMimeType + ":" + pattern);
    }
    // globs2 lines read "weight:type:pattern".
    std::set<std::string> found;
    const std::string text = ReadWholeFile(dir.Path() / "mime/globs2");
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.rfind("60:", 0) == 0) found.insert(line.substr(2));
        start = end + 1;
    }
    EXPECT_EQ(found, expected);
    const std::string icons = ReadWholeFile(dir.Path() / "mime/icons");
    for (const CAssociatedExtension& extension : kAssociatedExtensions)
        EXPECT_NE(icons.find(std::string(extension.pszMimeType) + ":qdxwin"), std::string::npos)
            << extension.pszMimeType;
}

TEST(ProgramDesktopEntryTest, TheFilledEntryPassesTheValidator) {
    const auto validate = Tool("desktop-file-validate");
    if (!validate) GTEST_SKIP() << "desktop-file-validate is missing (package desktop-file-utils)";
    TempDir dir;
    for (const char* program :
         {"/usr/bin/qdx32win", "/opt/my $apps/\"quoted\" \\ dir/qdx32win", "/opt/100%/qdx32win"}) {
        const auto entry = DesktopEntryText(program);
        ASSERT_TRUE(entry) << program;
        const std::string path = dir.Write("qdxwin.desktop", *entry);
        const CRunResult result = RunProgram(*validate, {path});
        EXPECT_EQ(result.m_nExitStatus, 0) << program << "\n" << result.Describe();
        EXPECT_EQ(result.m_strStdout + result.m_strStderr, "") << program;
    }
    // The template as it is installed, with the plain program name.
    const std::string installed = std::string(QDX_SOURCE_DIR) + "/resources/desktop/qdxwin.desktop";
    const CRunResult result = RunProgram(*validate, {installed});
    EXPECT_EQ(result.m_nExitStatus, 0) << result.Describe();
    EXPECT_EQ(result.m_strStdout + result.m_strStderr, "");
}

// The desktop's launcher starts the program at an awkward path with the
// arguments of the Extract action, each exactly as meant.
TEST(ProgramDesktopEntryTest, TheLauncherRunsTheQuotedPathWithTheActionArguments) {
    const auto gio = Tool("gio");
    if (!gio) GTEST_SKIP() << "gio is missing (package libglib2.0-bin)";
    TempDir dir;
    const fs::path folder = dir.Path() / "my $apps \"quoted\" \\ `dir`";
    const fs::path record = dir.Path() / "arguments";
    const std::string program =
        dir.Write((folder / "qdx32win").lexically_relative(dir.Path()).string(),
                  "#!/bin/sh\n{ printf '%s\\n' \"$0\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; "
                  "done; } > \"" +
                      record.string() + ".part\" && mv \"" + record.string() + ".part\" \"" +
                      record.string() + "\"\n");
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    const auto entry = DesktopEntryText(program);
    ASSERT_TRUE(entry);
    // The action alone, as a launcher of its own.
    const std::string action =
        "[Desktop Entry]\nType=Application\nName=Extract\nExec=" + Values(*entry, "Exec").at(1) +
        "\n";
    const std::string desktop = dir.Write("extract.desktop", action);
    const std::string input = dir.Write("a b.uue", "begin 644 x\n`\nend\n");
    const CRunResult launched = RunProgram(*gio, {"launch", desktop, input});
    ASSERT_EQ(launched.m_nExitStatus, 0) << launched.Describe();
    // The launcher does not wait for the program.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ReadWholeFile(record), program + "\n--extract\n--outdir=*\n" + input + "\n");
}

}  // namespace
