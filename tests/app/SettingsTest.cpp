/*
 * Checks CSettings against a hand-written list of every key it stores. SettingsTable holds one row
 * per key: its section, name, type, default, use and owner, plus a member, which is either a
 * pointer to a CSettings field or an array field with an index. Load and Save walk these rows, and
 * CProfileStore reads the written file back independently. ApplyLoadChecks then corrects values
 * that cannot be used after loading.
 */
#include "app/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/ProfileStore.h"
#include "support/TempDir.h"

namespace {

// Every key as the settings file documents it: section, key, type, default
// as written, and whether the main window saves it. Written out by hand from
// that description, not from the code, so that the table is checked.
struct Expected {
    std::string section;
    std::string key;
    SettingType type;
    std::string defaultText;
    // Whether the main window loads and saves the key, only loads it, or leaves it to the window
    // that owns it.
    SettingUse use;
};

// Short aliases keep each table row on one line.
constexpr SettingType F = SettingType::kFlag;
constexpr SettingType I = SettingType::kInteger;
constexpr SettingType S = SettingType::kString;
constexpr SettingUse kSaved = SettingUse::kLoadedAndSaved;
constexpr SettingUse kOwned = SettingUse::kOwnedByWindow;

// The order matters beyond lookup: the save test builds the expected file text from this order, so
// the saved keys must come in the same order as SettingsTable.
std::vector<Expected> ExpectedKeys() {
    std::vector<Expected> keys = {
        {"Window", "Coordinates", S, "", kSaved},
        {"Window", "Minimized", F, "0", kSaved},
        {"Window", "Center", I, "34", kSaved},
        {"Preferences", "EOLConversion", F, "0", kSaved},
        {"Preferences", "AutoIndentDetect", F, "0", kSaved},
        {"Preferences", "AutoDuplicateRemoval", F, "0", kSaved},
        {"Preferences", "AutoMultipartDupeRemoval", F, "1", kSaved},
        {"Preferences", "AutoExtensionDetect", F, "1", kSaved},
        {"Preferences", "Force8", F, "0", kSaved},
        {"Preferences", "MimeText", F, "0", kSaved},
        {"Preferences", "ExtendedMatching", F, "1", kSaved},
        {"Preferences", "EnableQP", F, "1", kSaved},
        {"Preferences", "FolderStyle", I, "0", SettingUse::kLoadedOnly},
        {"Preferences", "SortFiles", F, "0", kSaved},
        {"Preferences", "WorkingDir", S, "", kSaved},
        {"Preferences", "ToolBar", F, "1", kSaved},
        {"Preferences", "StatusBar", F, "1", kSaved},
        {"Preferences", "FileMask", I, "1", kSaved},
        {"Preferences", "StreamClose", F, "0", kSaved},
        {"Preferences", "StreamOrder", F, "0", kSaved},
        {"Preferences", "StreamStart", F, "0", kSaved},
        {"Preferences", "StreamDel", F, "0", kSaved},
        {"Preferences", "StreamWait1", F, "0", kSaved},
        {"Preferences", "StripPercent", F, "1", kSaved},
        {"Preferences", "AutoMonitor", F, "0", kSaved},
        {"Preferences", "StrictYenc", F, "0", kSaved},
        {"Preferences", "EnableXFace", F, "1", kSaved},
        {"Preferences", "NoAutoRename", F, "0", kSaved},
        {"Preferences", "OldDragDrop", F, "0", kSaved},
        {"Preferences", "OldExtract", F, "0", kSaved},
        {"Preferences", "Overwrite", F, "0", kOwned},
        {"Preferences", "IgnoreIncomplete", F, "0", kOwned},
        {"Recent Dir List", "OpenDir", S, "", kSaved},
        {"Recent Dir List", "StreamDir", S, "", kSaved},
        {"Recent Dir List", "Dir1", S, "", kSaved},
    };
    // Only Dir1 is saved by the main window; Dir2 to Dir10 belong to their owner.
    for (int i = 2; i <= 10; ++i)
        keys.push_back({"Recent Dir List", "Dir" + std::to_string(i), S, "", kOwned});
    // Each type's position in this list is its index in m_bDetectTypes; the odd-case test below
    // relies on "jpg" being 1 and "MSapp" 43. Every detect flag defaults to on.
    for (const char* type :
         {"---", "jpg",  "zip", "gif", "wav", "avi", "bmp", "doc", "mid", "exe", "hlp",
          "ps",  "au",   "voc", "aif", "mpg", "lha", "zoo", "png", "mov", "tif", "rtf",
          "txt", "htm",  "hqx", "sit", "sh",  "tar", "tgz", "z",   "gz",  "oct", "app",
          "img", "arj",  "vid", "aud", "snd", "ra",  "rar", "pcx", "wri", "pic", "MSapp",
          "pdf", "mapi", "mp3", "psd", "jar", "ace", "iff", "vqf", "wmf", "prz", "ram",
          "sid", "wmv",  "wma", "xif", "7z",  "apl", "ogg", "asf"})
        keys.push_back({"DetectTypes", type, F, "1", kSaved});
    for (int i = 1; i <= 8; ++i)
        keys.push_back({"Association", "Pref" + std::to_string(i), S, "", kOwned});
    for (const char* flag : {"RemoveAngleBrackets", "RemoveSquareBrackets", "RemoveCurlyBrackets",
                             "RemoveSquareParens", "RemoveTrailingDigits", "RemoveSpaces",
                             "RemoveFilename", "AddFilename"})
        keys.push_back({"SubjectRename", flag, F, "0", kOwned});
    for (const char* text : {"StartingPosition", "RemoveChars", "RemovePattern", "Coordinates"})
        keys.push_back({"SubjectRename", text, S, "", kOwned});
    for (const char* window : {"DumpWindow", "ExtractWindow", "LogWindow"})
        keys.push_back({window, "Coordinates", S, "", kOwned});
    for (int i = 1; i <= 4; ++i)
        keys.push_back({"Recent File List", "File" + std::to_string(i), S, "", kOwned});
    return keys;
}

// String rows keep their default in pszDefault. Flag and integer rows keep it in nDefault, so a
// flag default reads as "0" or "1".
std::string DefaultTextOf(const CSettingRow& row) {
    return row.eType == SettingType::kString ? row.pszDefault : std::to_string(row.nDefault);
}

// Gives the test the member a row names, as load and save reach it.
template <typename Visitor>
void VisitMember(CSettings& settings, const CSettingRow& row, Visitor&& visit) {
    // row.member holds one of two alternatives, and if constexpr picks the access for each. A
    // plain member pointer reaches the field directly; the other kind indexes into the array that
    // pArray points to. Either way the visitor gets a writable reference.
    std::visit(
        [&](const auto& member) {
            using M = std::remove_cvref_t<decltype(member)>;
            if constexpr (std::is_member_object_pointer_v<M>)
                visit(settings.*member);
            else
                visit((settings.*member.pArray)[member.nIndex]);
        },
        row.member);
}

// Makes the member hold something other than its default.
void SetNonDefault(CSettings& settings, const CSettingRow& row) {
    // Flags are inverted and integers moved by 5. Strings get a text naming the section and key,
    // which differs from every default because all string defaults are empty.
    VisitMember(settings, row, [&](auto& value) {
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<T, bool>)
            value = row.nDefault == 0;
        else if constexpr (std::is_same_v<T, int>)
            value = row.nDefault + 5;
        else
            value = "value of " + std::string(row.pszSection) + "/" + row.strKey;
    });
}

// Both objects are taken by value so that VisitMember can hand out writable references. Both
// visits use the same row, so the types always match and the comparison always runs.
bool SameMemberValue(CSettings a, CSettings b, const CSettingRow& row) {
    bool bSame = true;
    VisitMember(a, row, [&](auto& valueA) {
        VisitMember(b, row, [&](auto& valueB) {
            if constexpr (std::is_same_v<decltype(valueA), decltype(valueB)>)
                bSame = valueA == valueB;
        });
    });
    return bSame;
}

// Copies one row's member from a copy of from into to, leaving every other member of to alone.
void CopyMember(CSettings from, CSettings& to, const CSettingRow& row) {
    VisitMember(from, row, [&](auto& source) {
        VisitMember(to, row, [&](auto& target) {
            if constexpr (std::is_same_v<decltype(source), decltype(target)>) target = source;
        });
    });
}

// Each documented key must be found with the same spelling, type, default text and use. It must
// also have a non-empty owner name exactly when it is owned.
TEST(SettingsTest, TableHoldsEveryDocumentedKeyWithItsDefault) {
    std::vector<Expected> expected = ExpectedKeys();
    std::set<std::pair<std::string, std::string>> documented;
    for (const Expected& key : expected) {
        documented.insert({key.section, key.key});
        const CSettingRow* row = FindSettingRow(key.section, key.key);
        ASSERT_NE(row, nullptr) << key.section << "/" << key.key;
        EXPECT_EQ(row->pszSection, key.section);
        EXPECT_EQ(row->strKey, key.key);
        EXPECT_EQ(row->eType, key.type) << key.key;
        EXPECT_EQ(DefaultTextOf(*row), key.defaultText) << key.key;
        EXPECT_EQ(row->eUse, key.use) << key.key;
        EXPECT_EQ(*row->pszOwner != '\0', key.use == kOwned) << key.key;
    }
    // The reverse check catches rows missing from the list. The size check then rules out a key
    // appearing twice, which the set alone would hide.
    for (const CSettingRow& row : SettingsTable())
        EXPECT_TRUE(documented.count({row.pszSection, row.strKey}))
            << "undocumented " << row.pszSection << "/" << row.strKey;
    EXPECT_EQ(SettingsTable().size(), expected.size());  // no key twice
}

// Changing one row's member must change what that row sees and no other row. This proves that each
// row reaches its own member and that no two rows share one.
TEST(SettingsTest, EveryRowNamesItsOwnMemberOfItsType) {
    const CSettings defaults;
    for (const CSettingRow& row : SettingsTable()) {
        EXPECT_EQ(TypeOfMember(row.member), row.eType) << row.strKey;
        CSettings changed;
        SetNonDefault(changed, row);
        // Exactly one row sees the change: its own.
        int rowsChanged = 0;
        for (const CSettingRow& other : SettingsTable())
            rowsChanged += !SameMemberValue(changed, defaults, other);
        EXPECT_EQ(rowsChanged, 1) << row.pszSection << "/" << row.strKey;
        EXPECT_FALSE(SameMemberValue(changed, defaults, row)) << row.strKey;
    }
}

// Starting from a changed object, loading a missing file succeeds and resets every member. This
// only passes if the table defaults equal the member initializers of a fresh CSettings.
TEST(SettingsTest, MemberDefaultsAgreeWithTheTable) {
    TempDir dir;
    CSettings loaded;
    SetNonDefault(loaded, SettingsTable().front());
    ASSERT_TRUE(loaded.Load((dir.Path() / "missing.ini").string()));
    EXPECT_EQ(loaded, CSettings());
}

TEST(SettingsTest, SavingDefaultsToAnEmptyFileWritesEachSavedKeyInItsTextForm) {
    TempDir dir;
    std::string path = dir.Write("QDXWin.ini", "");
    // Saving into an empty file writes every key, because none of them exists in the file yet.
    ASSERT_TRUE(CSettings().Save(path));

    // The file holds each key the main window saves, with its default text,
    // in table order, section by section; no key its owner keeps.
    std::string expected;
    std::string section;
    for (const Expected& key : ExpectedKeys()) {
        if (key.use != kSaved) continue;
        if (key.section != section) {
            // The expected text puts a blank line between sections, none before the first and none
            // after the last.
            if (!section.empty()) expected += "\n";
            expected += "[" + key.section + "]\n";
            section = key.section;
        }
        expected += key.key + "=" + key.defaultText + "\n";
    }
    EXPECT_EQ(ReadWholeFile(path), expected);

    CSettings loaded;
    // Every member starts away from its default, so the load must set each one: keys missing from
    // the file come back as defaults.
    for (const CSettingRow& row : SettingsTable()) SetNonDefault(loaded, row);
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded, CSettings());
}

TEST(SettingsTest, SavedValuesComeBackAndOwnedValuesAreNotSaved) {
    TempDir dir;
    std::string path = (dir.Path() / "QDXWin.ini").string();
    CSettings changed;
    for (const CSettingRow& row : SettingsTable()) SetNonDefault(changed, row);
    // The file does not exist yet; Save creates it.
    ASSERT_TRUE(changed.Save(path));

    CSettings loaded;
    ASSERT_TRUE(loaded.Load(path));
    // What the main window does not save reads as its default.
    CSettings expected = changed;
    for (const CSettingRow& row : SettingsTable())
        if (row.eUse != SettingUse::kLoadedAndSaved) CopyMember(CSettings(), expected, row);
    EXPECT_EQ(loaded, expected);
    // This keeps the comparison from passing on two all-default objects. The first row,
    // Window/Coordinates, is a saved key.
    EXPECT_FALSE(SameMemberValue(loaded, CSettings(), SettingsTable().front()));
}

// Owned keys, and the loaded-only FolderStyle, are read into memory. Changing them in memory and
// saving must leave the file's lines exactly as they were written.
TEST(SettingsTest, OwnedKeysAreReadAndLeftAsTheirOwnersWroteThem) {
    TempDir dir;
    const std::string original =
        "[Preferences]\n"
        "Overwrite=1\n"
        "FolderStyle=3\n"
        "[Recent Dir List]\n"
        "Dir2=/second\n"
        "[SubjectRename]\n"
        "RemoveSpaces=1\n"
        "StartingPosition=3-\n"
        "[LogWindow]\n"
        "Coordinates=1,2,3,4\n"
        "[Association]\n"
        "Pref5=b64file\n"
        "[Recent File List]\n"
        "File1=/in/news.txt\n";
    std::string path = dir.Write("QDXWin.ini", original);
    CSettings settings;
    ASSERT_TRUE(settings.Load(path));
    EXPECT_TRUE(settings.m_bOverwrite);
    EXPECT_EQ(settings.m_nFolderStyle, 3);
    EXPECT_EQ(settings.m_strDir[1], "/second");
    EXPECT_TRUE(settings.m_bRemoveSpaces);
    EXPECT_EQ(settings.m_strStartingPosition, "3-");
    EXPECT_EQ(settings.m_strLogWindowCoordinates, "1,2,3,4");
    EXPECT_EQ(settings.m_strAssociationPref[4], "b64file");
    EXPECT_EQ(settings.m_strRecentFile[0], "/in/news.txt");

    settings.m_bOverwrite = false;
    settings.m_nFolderStyle = 0;
    settings.m_strDir[1] = "/stale";
    settings.m_bRemoveSpaces = false;
    settings.m_strLogWindowCoordinates.clear();
    settings.m_strRecentFile[0] = "/stale";
    ASSERT_TRUE(settings.Save(path));
    CProfileStore store;
    ASSERT_TRUE(store.Load(path));
    EXPECT_EQ(store.GetProfileInt("Preferences", "Overwrite", 0), 1);
    EXPECT_EQ(store.GetProfileInt("Preferences", "FolderStyle", 0), 3);
    EXPECT_EQ(store.GetProfileString("Recent Dir List", "Dir2"), "/second");
    EXPECT_EQ(store.GetProfileInt("SubjectRename", "RemoveSpaces", 0), 1);
    EXPECT_EQ(store.GetProfileString("LogWindow", "Coordinates"), "1,2,3,4");
    EXPECT_EQ(store.GetProfileString("Recent File List", "File1"), "/in/news.txt");
}

// Section and key names match without regard to case. Spaces around "=" are dropped, and so are
// the double quotes around a value.
TEST(SettingsTest, KeysWrittenByHandInOddCaseAreRead) {
    TempDir dir;
    std::string path = dir.Write("QDXWin.ini",
                                 "[WINDOW]\ncenter = 50\n"
                                 "[preferences]\neolconversion=1\nSTRICTYENC=1\n"
                                 "WorkingDir = \"/tmp/work dir\"\n"
                                 "[recent dir list]\nDIR1=/data\n"
                                 "[detecttypes]\nmsapp=0\nJPG=0\n");
    CSettings settings;
    ASSERT_TRUE(settings.Load(path));
    EXPECT_EQ(settings.m_nCenter, 50);
    EXPECT_TRUE(settings.m_bEOLConversion);
    EXPECT_TRUE(settings.m_bStrictYenc);
    EXPECT_EQ(settings.m_strWorkingDir, "/tmp/work dir");
    EXPECT_EQ(settings.m_strDir[0], "/data");
    EXPECT_FALSE(settings.m_bDetectTypes[43]);  // "MSapp"
    EXPECT_FALSE(settings.m_bDetectTypes[1]);   // "jpg"
    EXPECT_TRUE(settings.m_bDetectTypes[2]);    // "zip"

    // Saving updates those lines where they are, in the file's own spelling.
    settings.m_bStrictYenc = false;
    ASSERT_TRUE(settings.Save(path));
    std::string text = ReadWholeFile(path);
    EXPECT_NE(text.find("[preferences]\neolconversion=1\nSTRICTYENC=0\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("[Preferences]"), std::string::npos) << text;
}

// "7up" reads as on, so a value's leading digits decide it; "abc", "" and "00" read as off.
// Whatever was read, the flag is saved back as exactly "1" or "0".
TEST(SettingsTest, FlagsAreOnForAnyNonZeroValueAndSavedAsOne) {
    struct Case {
        const char* value;
        bool expected;
    } cases[] = {{"1", true},   {"2", true},    {"-1", true}, {"0", false},
                 {"00", false}, {"abc", false}, {"", false},  {"7up", true}};
    for (const Case& c : cases) {
        TempDir dir;
        std::string path =
            dir.Write("QDXWin.ini", std::string("[Preferences]\nStrictYenc=") + c.value + "\n");
        CSettings settings;
        ASSERT_TRUE(settings.Load(path));
        EXPECT_EQ(settings.m_bStrictYenc, c.expected) << c.value;
        ASSERT_TRUE(settings.Save(path));
        CProfileStore store;
        ASSERT_TRUE(store.Load(path));
        EXPECT_EQ(store.GetProfileString("Preferences", "StrictYenc"), c.expected ? "1" : "0");
    }
}

TEST(SettingsTest, SaveKeepsCommentsUnknownSectionsAndOrder) {
    TempDir dir;
    std::string path = dir.Write("QDXWin.ini",
                                 "; kept\n"
                                 "[Other]\nX=1\n"
                                 "[Preferences]\nZzz=unknown\nEnableQP=1\n"
                                 "; between\n"
                                 "[Window]\nCenter=40\n");
    CSettings settings;
    ASSERT_TRUE(settings.Load(path));
    settings.m_bEnableQP = false;
    ASSERT_TRUE(settings.Save(path));
    std::string text = ReadWholeFile(path);
    // rfind at position 0 is a prefix test. The head of the file, with its comment, unknown
    // section and unknown key, must survive in order, and EnableQP must be changed where it
    // stands.
    EXPECT_EQ(text.rfind("; kept\n[Other]\nX=1\n[Preferences]\nZzz=unknown\nEnableQP=0\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("; between\n[Window]\nCenter=40\n"), std::string::npos) << text;
    // Each key is in the file once.
    CProfileStore store;
    ASSERT_TRUE(store.Load(path));
    EXPECT_EQ(store.GetProfileInt("Preferences", "EnableQP", 1), 0);
    // find and rfind give the same position only if "EnableQP" appears exactly once.
    EXPECT_EQ(text.find("EnableQP"), text.rfind("EnableQP"));
}

// m_bAssumeSortedOrder has no row in the table, so saving never writes it and a load always leaves
// it off.
TEST(SettingsTest, SortedOrderSwitchIsNeverStored) {
    TempDir dir;
    std::string path = (dir.Path() / "QDXWin.ini").string();
    CSettings settings;
    settings.m_bAssumeSortedOrder = true;
    ASSERT_TRUE(settings.Save(path));
    CSettings loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_FALSE(loaded.m_bAssumeSortedOrder);
    EXPECT_EQ(loaded, CSettings());
}

// A value with a line break cannot be stored. Save reports false, but still writes the other keys,
// so Center becomes 60. The embedded "Center=1" never turns into a line of its own, and WorkingDir
// keeps "/old".
TEST(SettingsTest, UnstorableValueIsReportedAndTheRestIsSaved) {
    TempDir dir;
    std::string path = dir.Write("QDXWin.ini", "[Preferences]\nWorkingDir=/old\n");
    CSettings settings;
    settings.m_strWorkingDir = "/bad\n[Window]\nCenter=1";
    settings.m_nCenter = 60;
    EXPECT_FALSE(settings.Save(path));
    CSettings loaded;
    ASSERT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.m_strWorkingDir, "/old");
    EXPECT_EQ(loaded.m_nCenter, 60);
}

// A folder in place of the file cannot be read. Load returns false but still resets everything to
// defaults, and Save returns false without replacing the folder.
TEST(SettingsTest, UnreadableFileGivesDefaultsAndIsNotReplaced) {
    TempDir dir;
    std::filesystem::path path = dir.Path() / "QDXWin.ini";
    std::filesystem::create_directory(path);
    CSettings settings;
    SetNonDefault(settings, SettingsTable().front());
    EXPECT_FALSE(settings.Load(path.string()));
    EXPECT_EQ(settings, CSettings());
    EXPECT_FALSE(settings.Save(path.string()));
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(SettingsTest, LoadChecksCorrectOutOfRangeValues) {
    const std::string kUsable = "/usable";
    const std::string kReadOnly = "/readonly";
    // The folder tester returns 2 for a usable folder, 1 for a read-only one and 0 for anything
    // else. Only "/usable" is treated as fit for writing.
    auto testFolder = [&](const std::string& folder) {
        if (folder == kUsable) return 2;
        if (folder == kReadOnly) return 1;
        return 0;
    };
    struct Case {
        const char* name;
        bool bStreamStart;
        std::string streamDir;
        std::string workingDir;
        int nFileMask;
        bool bDragDrop;
        bool expectStream;
        std::string expectWorkingDir;
        int expectFileMask;
        bool expectOldDragDrop;
    } cases[] = {
        {"all fine", true, kUsable, kUsable, 8, true, true, kUsable, 8, false},
        {"stream folder empty", true, "", kUsable, 1, true, false, kUsable, 1, false},
        {"stream folder read-only", true, kReadOnly, kUsable, 1, true, false, kUsable, 1, false},
        {"stream folder missing", true, "/gone", kUsable, 1, true, false, kUsable, 1, false},
        {"stream off stays off", false, kUsable, kUsable, 1, true, false, kUsable, 1, false},
        {"filter above 8", false, "", kUsable, 9, true, false, kUsable, 1, false},
        {"filter 0", false, "", kUsable, 0, true, false, kUsable, 1, false},
        {"filter negative", false, "", kUsable, -3, true, false, kUsable, 1, false},
        {"working folder empty", false, "", "", 2, true, false, "/tmp", 2, false},
        {"working folder read-only", false, "", kReadOnly, 2, true, false, "/tmp", 2, false},
        {"working folder missing", false, "", "/gone", 2, true, false, "/tmp", 2, false},
        {"no drag and drop", false, "", kUsable, 2, false, false, kUsable, 2, true},
    };
    // ApplyLoadChecks returns whether stream start stays on. Stream start survives only with a
    // usable stream folder, and the stream folder text itself is never changed. A file mask
    // outside 1 to 8 becomes 1. A working folder that is not usable becomes the fallback "/tmp".
    // When drag and drop is not available, m_bOldDragDrop is switched on.
    for (const Case& c : cases) {
        CSettings settings;
        settings.m_bStreamStart = c.bStreamStart;
        settings.m_strStreamDir = c.streamDir;
        settings.m_strWorkingDir = c.workingDir;
        settings.m_nFileMask = c.nFileMask;
        EXPECT_EQ(settings.ApplyLoadChecks(testFolder, "/tmp", c.bDragDrop), c.expectStream)
            << c.name;
        EXPECT_EQ(settings.m_bStreamStart, c.expectStream) << c.name;
        EXPECT_EQ(settings.m_strStreamDir, c.streamDir) << c.name;
        EXPECT_EQ(settings.m_strWorkingDir, c.expectWorkingDir) << c.name;
        EXPECT_EQ(settings.m_nFileMask, c.expectFileMask) << c.name;
        EXPECT_EQ(settings.m_bOldDragDrop, c.expectOldDragDrop) << c.name;
    }
}

}  // namespace
