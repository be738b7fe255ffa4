/*
 * Tests CProfileStore both on text in memory (LoadText and GetText) and on files (Load and Flush).
 * Reads find sections and keys whatever their case and surrounding blanks. Writes change only the
 * lines they touch and keep the file's own line ends. Refused writes and failed flushes leave the
 * text, the dirty flag and the disk as they were. Most tests build a store from literal text with
 * StoreOf and compare GetText byte for byte. The file tests work in a TempDir of their own and
 * read results back with ReadWholeFile.
 */
#include "platform/ProfileStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace {

// The result of LoadText is not checked. Tests that feed malformed text judge the parse by GetText
// and by lookups instead.
CProfileStore StoreOf(std::string_view text) {
    CProfileStore store;
    store.LoadText(text);
    return store;
}

// A file as people write it by hand: comments, blank lines, odd spacing and
// case, a section the program does not know, Windows line ends.
const char kHandWritten[] =
    "; settings of the decoder\r\n"
    "[Window]\r\n"
    "Coordinates=10,20,640,480\r\n"
    "\r\n"
    "# preferences follow\r\n"
    "[ preferences ]\r\n"
    "  EOLConversion = 0  \r\n"
    "workingdir=\"/tmp/with space \"\r\n"
    "Quoted='x'\r\n"
    "Empty=\r\n"
    "\r\n"
    "[Plugin]\r\n"
    "Unknown=kept\r\n";

// "[ preferences ]" answers to "PREFERENCES" and "Preferences" because section names are trimmed
// and compared without regard to case; keys follow the same rule.
TEST(ProfileStoreTest, ReadsHandWrittenFileIgnoringCaseAndBlanks) {
    CProfileStore store = StoreOf(kHandWritten);
    EXPECT_EQ(store.GetProfileString("Window", "Coordinates"), "10,20,640,480");
    EXPECT_EQ(store.GetProfileInt("PREFERENCES", "eolconversion", 1), 0);
    // The surrounding double quotes are stripped, but the space inside them stays, so quotes are
    // how a value keeps outer blanks.
    EXPECT_EQ(store.GetProfileString("Preferences", "WorkingDir"), "/tmp/with space ");
    EXPECT_EQ(store.GetProfileString("Preferences", "Quoted"), "x");
    // A key that is present with an empty value gives "", not the default.
    EXPECT_EQ(store.GetProfileString("Preferences", "Empty", "default"), "");
    EXPECT_TRUE(store.HasKey(" preferences ", " EMPTY "));
    EXPECT_EQ(store.GetProfileString("plugin", "unknown"), "kept");
    // A key of one section is not found in another.
    EXPECT_EQ(store.GetProfileString("Window", "Unknown", "none"), "none");
    EXPECT_EQ(store.GetProfileString("Missing", "Coordinates", "none"), "none");
}

// Each value sits alone in "[S]\nK=", and the default -1 marks the values from which no number
// could be read.
TEST(ProfileStoreTest, IntegerReadingTable) {
    struct Case {
        const char* value;
        int expected;
    } cases[] = {
        {"0", 0},
        {"34", 34},
        {"+7", 7},
        {"-12", -12},
        {"12abc", 12},
        {"007", 7},
        {"\"5\"", 5},
        {"  9 ", 9},
        {"abc", -1},
        {"", -1},
        {"-", -1},
        {"+", -1},
        {"- 3", -1},
        {"0x10", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"4294967297", 1},
    };
    // The expectations show the rule: an optional sign directly followed by digits, read up to the
    // first non-digit. So "12abc" gives 12, "0x10" gives 0 and "- 3" gives -1. Overflow wraps
    // modulo 2^32, so 4294967297 = 2^32 + 1 gives 1.
    for (const Case& c : cases) {
        CProfileStore store = StoreOf(std::string("[S]\nK=") + c.value + "\n");
        EXPECT_EQ(store.GetProfileInt("S", "K", -1), c.expected) << "value \"" << c.value << "\"";
    }
    EXPECT_EQ(StoreOf("[S]\n").GetProfileInt("S", "K", 42), 42);
}

// The lines here are a key before any section, an unclosed header, a line without '=', a line with
// an empty key, a comment and a second unclosed "[S". Each is kept but never matches. The "[S"
// line does not close section S, so Good=1 still belongs to it.
TEST(ProfileStoreTest, MalformedLinesAreKeptButNeverMatch) {
    const std::string text =
        "Orphan=before any section\n"
        "[Broken\n"
        "NoEquals\n"
        "=no key\n"
        "[S]\n"
        "[S\n"
        "Good=1\n"
        "Also bad\n"
        "; Good=2\n";
    CProfileStore store = StoreOf(text);
    EXPECT_EQ(store.GetProfileString("S", "Good"), "1");
    EXPECT_FALSE(store.HasKey("S", "NoEquals"));
    EXPECT_FALSE(store.HasKey("S", "Also bad"));
    EXPECT_FALSE(store.HasKey("Broken", "NoEquals"));
    EXPECT_FALSE(store.HasKey("S", "[S"));
    EXPECT_FALSE(store.HasKey("S", "; Good"));
    // Nothing written: the text is unchanged, line for line.
    EXPECT_EQ(store.GetText(), text);
    // Only the Good line is rewritten; every malformed line stays in place.
    ASSERT_TRUE(store.WriteProfileInt("S", "Good", 3));
    EXPECT_EQ(store.GetText(),
              "Orphan=before any section\n[Broken\nNoEquals\n=no key\n[S]\n[S\nGood=3\n"
              "Also bad\n; Good=2\n");
}

TEST(ProfileStoreTest, WritesKeepTheRestOfTheFile) {
    CProfileStore store = StoreOf(kHandWritten);
    // Changing a key keeps its spelling and the spacing before the value.
    ASSERT_TRUE(store.WriteProfileInt("PREFERENCES", "eolCONVERSION", 1));
    // A new key goes after the last key of its section, before the blank line.
    ASSERT_TRUE(store.WriteProfileString("window", "Center", "34"));
    // A new section goes at the end.
    ASSERT_TRUE(store.WriteProfileString("Recent Dir List", "Dir1", "/data"));
    // Deleting removes the line and nothing else.
    ASSERT_TRUE(store.WriteProfileString("Preferences", "Quoted", nullptr));
    // The changed line keeps "  EOLConversion = " but loses its trailing blanks. Center goes
    // before the blank line that follows Coordinates. The new section follows a blank separator
    // line. Every added line uses the file's "\r\n" ending.
    EXPECT_EQ(store.GetText(),
              "; settings of the decoder\r\n"
              "[Window]\r\n"
              "Coordinates=10,20,640,480\r\n"
              "Center=34\r\n"
              "\r\n"
              "# preferences follow\r\n"
              "[ preferences ]\r\n"
              "  EOLConversion = 1\r\n"
              "workingdir=\"/tmp/with space \"\r\n"
              "Empty=\r\n"
              "\r\n"
              "[Plugin]\r\n"
              "Unknown=kept\r\n"
              "\r\n"
              "[Recent Dir List]\r\n"
              "Dir1=/data\r\n");
}

// Outer blanks would be trimmed and outer quotes stripped if these values were stored as plain
// text, yet each must come back exactly. This is checked both from the store and after GetText is
// parsed again.
TEST(ProfileStoreTest, ValuesRoundTripExactly) {
    const char* values[] = {
        "",       "plain",       " leading",    "trailing ",       "\"quoted\"",      "'single'",
        "\"",     "'",           "a=b=c",       "; not a comment", "[not a section]", "x\"y",
        "\"half", "tab\tinside", "caf\xC3\xA9", "\xFF\xFE",        "C:\\Windows\\",   "%d,%d,%d,%d",
    };
    for (const char* value : values) {
        CProfileStore store;
        ASSERT_TRUE(store.WriteProfileString("S", "K", value)) << value;
        EXPECT_EQ(store.GetProfileString("S", "K", "default"), value);
        CProfileStore reread = StoreOf(store.GetText());
        EXPECT_EQ(reread.GetProfileString("S", "K", "default"), value) << store.GetText();
    }
}

// The default 5 is not among the values written, so a failed read cannot pass by chance.
TEST(ProfileStoreTest, IntegersAreWrittenAsDecimalText) {
    CProfileStore store;
    for (int value : {0, 1, -1, 34, 2147483647, -2147483647 - 1}) {
        ASSERT_TRUE(store.WriteProfileInt("S", "K", value));
        EXPECT_EQ(store.GetProfileString("S", "K"), std::to_string(value));
        EXPECT_EQ(store.GetProfileInt("S", "K", 5), value);
    }
}

// Deleting with "s"/"k" removes K and k from both the "[S]" and "[s]" sections, and leaves K=4
// under [T].
TEST(ProfileStoreTest, AbsentValueDeletesEveryCopyOfTheKey) {
    CProfileStore store = StoreOf("[S]\nK=1\nOther=x\nk=2\n[s]\nK=3\n[T]\nK=4\n");
    EXPECT_EQ(store.GetProfileInt("S", "K", 0), 1);
    ASSERT_TRUE(store.WriteProfileString("s", "k", std::nullopt));
    EXPECT_FALSE(store.HasKey("S", "K"));
    EXPECT_EQ(store.GetProfileInt("S", "K", 9), 9);
    EXPECT_EQ(store.GetText(), "[S]\nOther=x\n[s]\n[T]\nK=4\n");
    // Deleting what is not there changes nothing.
    CProfileStore clean = StoreOf("[S]\nA=1\n");
    // Deleting an absent key still reports success and leaves the store clean.
    EXPECT_TRUE(clean.WriteProfileString("S", "B", nullptr));
    EXPECT_FALSE(clean.IsDirty());
}

// A read takes the first match across sections of the same name, so A gives 1, not 9. An existing
// key is updated where it stands (B=5 in "[s]"). A new key goes into the first copy of the
// section.
TEST(ProfileStoreTest, SameNamedSectionsCountAsOne) {
    CProfileStore store = StoreOf("[S]\nA=1\n[T]\nX=0\n[s]\nB=2\nA=9\n");
    EXPECT_EQ(store.GetProfileInt("S", "A", 0), 1);
    EXPECT_EQ(store.GetProfileInt("S", "B", 0), 2);
    ASSERT_TRUE(store.WriteProfileInt("S", "B", 5));
    ASSERT_TRUE(store.WriteProfileInt("S", "C", 7));
    EXPECT_EQ(store.GetText(), "[S]\nA=1\nC=7\n[T]\nX=0\n[s]\nB=5\nA=9\n");
}

// "\"5\"" already reads as 5, so writing 5 neither rewrites the line nor marks the store dirty.
TEST(ProfileStoreTest, WritingTheSameValueChangesNothing) {
    CProfileStore store = StoreOf("[S]\nK = \"5\"\n");
    ASSERT_TRUE(store.WriteProfileInt("S", "K", 5));
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(store.GetText(), "[S]\nK = \"5\"\n");
}

TEST(ProfileStoreTest, RefusesNamesAndValuesThatCannotBeStored) {
    struct Case {
        const char* section;
        const char* key;
        std::string value;
    } cases[] = {
        {"S", "K", "two\nlines"}, {"S", "K", "cr\rinside"}, {"S", "K", std::string("n\0l", 3)},
        {"S", "K=", "v"},         {"S", "", "v"},           {"S", "  ", "v"},
        {"S", "[K", "v"},         {"S", ";K", "v"},         {"S", "#K", "v"},
        {"", "K", "v"},           {"S]", "K", "v"},         {"S\n", "K", "v"},
        {"S", "K\nX", "v"},
    };
    // Each case has a line break or NUL somewhere, an empty or blank name, '=' in the key, a key
    // starting with '[', ';' or '#', or ']' in the section. Each must be refused and leave the
    // store unchanged and clean.
    for (const Case& c : cases) {
        CProfileStore store = StoreOf("[S]\nK=old\n");
        EXPECT_FALSE(store.WriteProfileString(c.section, c.key, std::string_view(c.value)))
            << c.section << "/" << c.key;
        EXPECT_FALSE(store.IsDirty());
        EXPECT_EQ(store.GetText(), "[S]\nK=old\n");
    }
}

TEST(ProfileStoreTest, KeepsByteOrderMarkAndAddsMissingLineEnd) {
    // The byte order mark comes before the first header, and the header still matches.
    CProfileStore store = StoreOf("\xEF\xBB\xBF[S]\nK=1");
    EXPECT_EQ(store.GetProfileInt("S", "K", 0), 1);
    ASSERT_TRUE(store.WriteProfileInt("S", "L", 2));
    // The missing final line end is added before the new key, so K=1 and L=2 stay on separate
    // lines.
    EXPECT_EQ(store.GetText(), "\xEF\xBB\xBF[S]\nK=1\nL=2\n");
}

TEST(ProfileStoreTest, ArbitraryBytesNeverBreakTheParser) {
    std::string text;
    // 131 is odd, so (i * 131 + 7) % 256 visits all 256 byte values in each run of 256 i. For
    // example, i = 0 gives 7 and i = 1 gives 138. The 4096 bytes cover every value 16 times.
    for (int i = 0; i < 4096; ++i) text += static_cast<char>((i * 131 + 7) % 256);
    text += "\n[\n]\n=\n[]\n[ ]\nK=\n=V\n\n\r\n\x1A\n";
    CProfileStore store = StoreOf(text);
    EXPECT_EQ(store.GetText(), text);
    EXPECT_EQ(store.GetProfileString("S", "K", "d"), "d");
    ASSERT_TRUE(store.WriteProfileString("S", "K", "v"));
    EXPECT_EQ(StoreOf(store.GetText()).GetProfileString("S", "K"), "v");
}

TEST(ProfileStoreTest, MissingFileReadsAsDefaultsAndIsCreatedOnFlush) {
    TempDir dir;
    std::string path = (dir.Path() / "QDXWin.ini").string();
    CProfileStore store;
    // A missing file loads as an empty store and counts as success.
    EXPECT_TRUE(store.Load(path));
    EXPECT_EQ(store.GetProfileInt("Window", "Center", 34), 34);
    // Flush writes nothing while the store is clean, so no file appears.
    EXPECT_TRUE(store.Flush());  // nothing changed, nothing written
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(store.WriteProfileInt("Window", "Center", 50));
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(store.IsDirty());
    EXPECT_EQ(ReadWholeFile(path), "[Window]\nCenter=50\n");
}

// After the flush the folder holds exactly one entry, and the 0640 permissions survive the
// replacement.
TEST(ProfileStoreTest, FlushReplacesTheFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    std::string path = dir.Write("QDXWin.ini", kHandWritten);
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    CProfileStore store;
    ASSERT_TRUE(store.Load(path));
    ASSERT_TRUE(store.WriteProfileString("Plugin", "Unknown", nullptr));
    ASSERT_TRUE(store.Flush());
    std::string expected = kHandWritten;
    // The line "Unknown=kept\r\n" ends the text, so erasing from where it is found to the end
    // removes just that line.
    expected.erase(expected.find("Unknown=kept\r\n"));
    EXPECT_EQ(ReadWholeFile(path), expected);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 1);
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
    CProfileStore reread;
    ASSERT_TRUE(reread.Load(path));
    EXPECT_EQ(reread.GetText(), expected);
}

// The link must still be a link afterwards, and the new text must be in its target.
TEST(ProfileStoreTest, FlushWritesThroughALinkToItsTarget) {
    TempDir dir;
    std::string target = dir.Write("real/QDXWin.ini", "[S]\nK=1\n");
    std::filesystem::path link = dir.Path() / "QDXWin.ini";
    std::filesystem::create_symlink(target, link);
    CProfileStore store;
    ASSERT_TRUE(store.Load(link.string()));
    ASSERT_TRUE(store.WriteProfileInt("S", "K", 2));
    ASSERT_TRUE(store.Flush());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(target), "[S]\nK=2\n");
}

TEST(ProfileStoreTest, UnreadableFileIsNeverOverwritten) {
    TempDir dir;
    // A folder where the file should be cannot be read as a file.
    std::filesystem::path path = dir.Path() / "QDXWin.ini";
    std::filesystem::create_directory(path);
    CProfileStore store;
    // Load fails because the path is a folder. Reads still give their defaults, and writes still
    // succeed in memory.
    EXPECT_FALSE(store.Load(path.string()));
    EXPECT_EQ(store.GetProfileInt("S", "K", 3), 3);
    ASSERT_TRUE(store.WriteProfileInt("S", "K", 4));
    // Flush refuses to write, and the folder stays where it was.
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(ProfileStoreTest, FlushIntoAMissingFolderFailsCleanly) {
    TempDir dir;
    CProfileStore store;
    ASSERT_TRUE(store.Load((dir.Path() / "no" / "QDXWin.ini").string()));
    ASSERT_TRUE(store.WriteProfileInt("S", "K", 4));
    // The failed flush keeps the store dirty, so the changes are not lost, and the missing folder
    // is not created.
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.IsDirty());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "no"));
}

// A store that was never given a path by Load cannot flush.
TEST(ProfileStoreTest, FlushWithoutPathFails) {
    CProfileStore store;
    ASSERT_TRUE(store.WriteProfileInt("S", "K", 1));
    EXPECT_FALSE(store.Flush());
}

}  // namespace
