/*
 * Tests the path and command helpers: the result codes of CreateFolderPath, the trimming of file
 * names to kMaxNameBytes by ShortenLongPath, GetFileSize64, SplitPath, NumberText,
 * ProgramOfCommand and FillCommand. Most cases are tables checked against exact strings or codes,
 * and the file system tests work inside a TempDir.
 */
#include "core/io/FileNames.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Works out each character's length from its lead byte and requires 10xxxxxx continuation bytes. A
// stray continuation byte, or a sequence cut off at the end, fails: "é" is C3 A9 and passes, while
// C3 alone does not.
bool IsWholeUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<uint8_t>(s[i]);
        const size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

TEST(CreateFolderPathTest, Results) {
    TempDir dir;
    const std::string base = dir.Path().string();
    const std::string file = dir.Write("a-file", "x");
    // An empty path is rejected as bad characters, as are '*' and '?'. A relative path is rejected
    // as not absolute, and a level that is an existing file fails at that level.
    EXPECT_EQ(CreateFolderPath(""), FOLDER_BAD_CHARACTERS);
    EXPECT_EQ(CreateFolderPath(base + "/star*"), FOLDER_BAD_CHARACTERS);
    EXPECT_EQ(CreateFolderPath(base + "/what?"), FOLDER_BAD_CHARACTERS);
    EXPECT_EQ(CreateFolderPath("relative/path"), FOLDER_NOT_ABSOLUTE);
    EXPECT_EQ(CreateFolderPath(file + "/below"), FOLDER_LEVEL_FAILED);
    EXPECT_EQ(CreateFolderPath(file), FOLDER_LEVEL_FAILED);
    // The system says the parent is not there (/proc takes no folders).
    EXPECT_EQ(CreateFolderPath("/proc/qdx-nothing/level"), FOLDER_PARENT_MISSING);
    // A rejected path leaves nothing created.
    EXPECT_FALSE(fs::exists(base + "/star*"));
}

TEST(CreateFolderPathTest, CreatesEveryMissingLevel) {
    TempDir dir;
    const std::string target = dir.Path().string() + "/one/two (2)/";
    // A trailing slash is accepted.
    EXPECT_EQ(CreateFolderPath(target), FOLDER_CREATED);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "one" / "two (2)"));
    // Running again over folders that already exist still reports FOLDER_CREATED.
    EXPECT_EQ(CreateFolderPath(target), FOLDER_CREATED);  // already there
    // A doubled slash and non-ASCII UTF-8 names are handled.
    const std::string utf8 = dir.Path().string() + "//Bücher/Übersicht";
    EXPECT_EQ(CreateFolderPath(utf8), FOLDER_CREATED);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "Bücher" / "Übersicht"));
}

TEST(ShortenLongPathTest, CutsTheStemAndKeepsDigitsAndExtension) {
    const std::string folder = "/home/user/news/";
    std::string path = folder + std::string(291, 's') + "0042.jpeg";  // a 300-byte name
    ASSERT_EQ(path.size() - folder.size(), 300u);
    EXPECT_TRUE(ShortenLongPath(path));
    std::string outFolder, name;
    SplitPath(path, outFolder, name);
    EXPECT_EQ(outFolder, folder);
    EXPECT_EQ(name.size(), kMaxNameBytes);
    // Only the stem is cut. The digits "0042" and ".jpeg" (9 bytes) stay, leaving 246 's' for a
    // 255-byte name, while the folder is unchanged.
    EXPECT_EQ(name, std::string(255 - 9, 's') + "0042.jpeg");
}

TEST(ShortenLongPathTest, LeavesShortNamesAlone) {
    // Only the last part counts: a 300-byte folder with a 255-byte name is left as it is.
    std::string path = "/" + std::string(300, 'd') + "/" + std::string(255, 'n');
    const std::string before = path;
    EXPECT_FALSE(ShortenLongPath(path));
    EXPECT_EQ(path, before);
}

TEST(ShortenLongPathTest, NeverCutsInsideACharacter) {
    std::string stem;
    while (stem.size() < 300) stem += "é";  // two bytes each
    for (const std::string ext : {".txt", ".ab"}) {
        std::string path = "/tmp/" + stem + ext;
        EXPECT_TRUE(ShortenLongPath(path));
        const std::string name = path.substr(5);
        EXPECT_LE(name.size(), kMaxNameBytes);
        EXPECT_GE(name.size(), kMaxNameBytes - 1);
        EXPECT_TRUE(name.ends_with(ext));
        EXPECT_TRUE(IsWholeUtf8(name)) << ext;
    }
}

TEST(ShortenLongPathTest, OversizedExtensionOrDigits) {
    std::string longExt = "n." + std::string(300, 'x');
    EXPECT_TRUE(ShortenLongPath(longExt));
    // When the extension alone is too long, the cut falls inside it: "n." plus 253 'x' is 255
    // bytes.
    EXPECT_EQ(longExt, "n." + std::string(253, 'x'));
    std::string longDigits = "name" + std::string(300, '7') + ".bin";
    EXPECT_TRUE(ShortenLongPath(longDigits));
    EXPECT_EQ(longDigits.size(), kMaxNameBytes);
    // Too many digits are cut as well, keeping the end of the digit run and the extension.
    EXPECT_TRUE(longDigits.ends_with("777.bin"));
}

TEST(FileSizeTest, SizesAndFailures) {
    TempDir dir;
    EXPECT_EQ(GetFileSize64(dir.Write("twelve", "123456789012")), 12);
    // Colons belong to the name here; nothing is cut.
    EXPECT_EQ(GetFileSize64(dir.Write("a:stream", "abc")), 3);
    EXPECT_EQ(GetFileSize64((dir.Path() / "missing").string()), -1);
    EXPECT_EQ(GetFileSize64(""), -1);
}

TEST(SplitPathTest, FolderWithSlashAndName) {
    struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/a/b/c.txt", "/a/b/", "c.txt"},
        {"c.txt", "", "c.txt"},
        {"/a/b/", "/a/b/", ""},
        {"/", "/", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        std::string folder, name;
        SplitPath(c.path, folder, name);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
}

TEST(NumberTextTest, ZeroPadding) {
    struct {
        int64_t value;
        int width;
        const char* text;
    } cases[] = {
        {7, 3, "007"},     {-7, 3, "-007"},
        {1234, 3, "1234"}, {5, 0, "5"},
        {5, 17, "5"},      {5, 16, "0000000000000005"},
        {0, 1, "0"},       {INT64_MIN, 2, "-9223372036854775808"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText(c.value, c.width), c.text) << c.value;
}

TEST(ProgramOfCommandTest, ProgramPart) {
    struct {
        const char* command;
        bool plain;
        const char* program;
    } cases[] = {
        {"  \"/opt/My Viewer/view\" --open \"%1\"", false, "/opt/My Viewer/view"},
        {"\"unclosed quote", false, "unclosed quote"},
        {"C:\\Program Files\\App\\APP.EXE /x %1", false, "C:\\Program Files\\App\\APP.EXE"},
        {"/usr/bin/eog %f", false, "/usr/bin/eog"},
        {"rundll32 shimgvw.dll,ImageView_Fullscreen %1", false,
         "rundll32 shimgvw.dll,ImageView_Fullscreen"},
        {"rundll32.exe shell32.dll,Open %1", true, "rundll32.exe"},
        {"RunDll32 url.dll", false, "RunDll32 url.dll"},
        {"", false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramOfCommand(c.command, c.plain), c.program) << c.command;
}

TEST(FillCommandTest, PathInsertion) {
    struct {
        const char* templ;
        const char* path;
        const char* command;
    } cases[] = {
        {"viewer --open", "/tmp/a.jpg", "viewer --open"},
        {"viewer %1 --fit", "/tmp/a.jpg", "viewer /tmp/a.jpg --fit"},
        {"viewer \"%1\" --fit", "/tmp/a b.jpg", "viewer \"/tmp/a b.jpg\" --fit"},
        {"viewer \"%1\" --fit", "/tmp/ab.jpg", "viewer /tmp/ab.jpg --fit"},
        {"viewer \"%1", "/tmp/ab.jpg", "viewer /tmp/ab.jpg"},
        {"viewer \"%1\"x", "/tmp/ab.jpg", "viewer /tmp/ab.jpgx"},
        {"viewer \"%1 --fit", "/tmp/ab.jpg", "viewer /tmp/ab.jpg --fit"},
        {"%1 %1", "p", "p %1"},
    };
    for (const auto& c : cases) EXPECT_EQ(FillCommand(c.templ, c.path), c.command) << c.templ;
}

}  // namespace
