/*
 * Checks the list of recent folders. PromoteRecentFolder reorders a fixed array in place and
 * reports whether the array changed. RememberExtractFolder promotes into the in-memory settings
 * and writes the result through a CSettingsFile. A separate CProfileStore then reads the file back
 * to see exactly which keys were written.
 */
#include "app/RecentFolders.h"

#include <gtest/gtest.h>

#include <string>

#include "app/SettingsFile.h"
#include "platform/ProfileStore.h"
#include "support/TempDir.h"

namespace {

using Dirs = std::array<std::string, kRecentDirCount>;

// One promotion case: a label for failure messages, the array before, the folder to promote, the
// expected array afterwards, and the expected return value.
struct PromoteCase {
    const char* name;
    Dirs before;
    std::string folder;
    Dirs after;
    bool changed;
};

// The cases show these rules. Matching is case-sensitive. "*" is stored like any other folder.
// Empty slots are squeezed out. The return value is false only when nothing moves.
TEST(RecentFoldersTest, PromoteMovesOrInsertsAtTheTop) {
    const PromoteCase cases[] = {
        {"new folder into an empty list", {}, "/data", {"/data"}, true},
        {"new folder goes in front", {"/a", "/b"}, "/c", {"/c", "/a", "/b"}, true},
        {"existing entry moves up", {"/a", "/b", "/c"}, "/c", {"/c", "/a", "/b"}, true},
        {"top entry stays", {"/a", "/b"}, "/a", {"/a", "/b"}, false},
        {"names differ in case", {"/Data", "/b"}, "/data", {"/data", "/Data", "/b"}, true},
        {"the same-folder mark is stored", {"/a"}, "*", {"*", "/a"}, true},
        {"gaps close up", {"/a", "", "/b"}, "/a", {"/a", "/b"}, true},
        {"full list drops the ninth, keeps the tenth",
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"},
         "/new",
         {"/new", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/10"},
         true},
        {"the tenth is not searched",
         {"/1", "/2", "", "", "", "", "", "", "", "/10"},
         "/10",
         {"/10", "/1", "/2", "", "", "", "", "", "", "/10"},
         true},
    };
    for (const PromoteCase& c : cases) {
        Dirs dirs = c.before;
        EXPECT_EQ(PromoteRecentFolder(dirs, c.folder), c.changed) << c.name;
        EXPECT_EQ(dirs, c.after) << c.name;
    }
}

// The file starts with Dir10, and the settings mirror it in m_strDir[9], so the test can show that
// eleven promotions never touch that slot.
TEST(RecentFoldersTest, ElevenDestinationsLeaveTheNineNewestInTheFile) {
    TempDir dir;
    const std::string iniPath = dir.Write("qdx.ini", "[Recent Dir List]\nDir10=/kept\n");
    CSettingsFile file(iniPath);
    CSettings settings;
    settings.m_strDir[9] = "/kept";
    for (int i = 1; i <= 11; ++i)
        EXPECT_TRUE(RememberExtractFolder(settings, file, "/dest" + std::to_string(i))) << i;

    CProfileStore store;
    ASSERT_TRUE(store.Load(iniPath));
    for (std::size_t i = 0; i < kExtractRecentCount; ++i) {
        // After eleven calls the newest comes first: i = 0 expects "/dest11", i = 1 expects
        // "/dest10", and so on down the slots that extraction uses.
        const std::string expected = "/dest" + std::to_string(11 - i);  // newest first
        EXPECT_EQ(store.GetProfileString("Recent Dir List", RecentDirKey(i)), expected) << i;
        EXPECT_EQ(settings.m_strDir[i], expected) << i;
    }
    EXPECT_EQ(store.GetProfileString("Recent Dir List", "Dir10"), "/kept");
    EXPECT_EQ(settings.m_strDir[9], "/kept");
}

// Only slots that hold a folder are written. After one promotion into an empty list, Dir1 exists
// and no other Dir key is present, not even with an empty value.
TEST(RecentFoldersTest, UnchangedListWritesNothingAndEmptyEntriesStayUnwritten) {
    TempDir dir;
    const std::string iniPath = dir.Write("qdx.ini", "");
    CSettingsFile file(iniPath);
    CSettings settings;
    EXPECT_TRUE(RememberExtractFolder(settings, file, "*"));
    CProfileStore store;
    ASSERT_TRUE(store.Load(iniPath));
    EXPECT_EQ(store.GetProfileString("Recent Dir List", "Dir1"), "*");
    for (std::size_t i = 1; i < kExtractRecentCount; ++i)
        EXPECT_FALSE(store.HasKey("Recent Dir List", RecentDirKey(i))) << i;

    // Changed behind the dialog's back: a second choice of the top folder
    // leaves the file alone.
    ASSERT_TRUE(file.WriteString("Recent Dir List", "Dir1", "/elsewhere"));
    // The in-memory list already has "*" at the top, so the promotion reports no change and writes
    // nothing. The decision comes from the settings in memory, not from what the file holds.
    EXPECT_FALSE(RememberExtractFolder(settings, file, "*"));
    ASSERT_TRUE(store.Load(iniPath));
    EXPECT_EQ(store.GetProfileString("Recent Dir List", "Dir1"), "/elsewhere");
}

}  // namespace
