/*
 * Tests CDropInfo, a list of dropped paths each carrying a state. Find and GetState look paths up
 * by their exact text, with -1 and DROP_NOT_LISTED for paths not listed. RemoveFile, DeleteState
 * and DeleteAll delete files from disk and drop their entries; a path that cannot be deleted stays
 * listed as DROP_DELETE_LATER. A folder stands in the tests for such a file.
 */
#include "app/DropInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace {

TEST(DropInfoTest, EntriesAreFoundByExactPathWithTheirState) {
    TempDir dir;
    const std::string a = dir.Write("a.jpg", "a");
    const std::string b = dir.Write("b.jpg", "b");
    CDropInfo list;
    list.Add(a, DROP_FOR_COPY);
    list.Add(b, DROP_FOR_LAUNCH);
    EXPECT_EQ(list.Find(a), 0);
    EXPECT_EQ(list.Find(b), 1);
    // Linux paths differ by case.
    EXPECT_EQ(list.Find((dir.Path() / "A.jpg").string()), -1);
    EXPECT_EQ(list.GetState(b), DROP_FOR_LAUNCH);
    EXPECT_EQ(list.GetState("/nowhere"), DROP_NOT_LISTED);
    EXPECT_TRUE(list.SetState(b, DROP_FOR_COPY));
    EXPECT_FALSE(list.SetState("/nowhere", DROP_FOR_COPY));

    // A listed path whose file is there keeps its entry and state; once the
    // file has gone it takes the new one.
    list.Add(a, DROP_FOR_LAUNCH);
    EXPECT_EQ(list.GetState(a), DROP_FOR_COPY);
    std::filesystem::remove(a);
    list.Add(a, DROP_FOR_LAUNCH);
    EXPECT_EQ(list.GetState(a), DROP_FOR_LAUNCH);
    EXPECT_EQ(list.Entries().size(), 2u);
}

TEST(DropInfoTest, RemovingDeletesTheFileOrKeepsItForLater) {
    TempDir dir;
    const std::string file = dir.Write("a.jpg", "a");
    const std::string missing = (dir.Path() / "gone.jpg").string();
    // A folder cannot be deleted as a file: it stands for a file still open
    // in another program.
    const std::string stuck = (dir.Path() / "stuck").string();
    std::filesystem::create_directories(stuck);
    CDropInfo list;
    list.Add(file, DROP_FOR_COPY);
    list.Add(missing, DROP_FOR_COPY);
    list.Add(stuck, DROP_FOR_COPY);

    // A path not in the list counts as removed.
    EXPECT_TRUE(list.RemoveFile("/not/listed"));
    EXPECT_TRUE(list.RemoveFile(file));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(list.Find(file), -1);
    // A listed file already gone from disk is dropped and still reports success.
    EXPECT_TRUE(list.RemoveFile(missing));
    EXPECT_EQ(list.Find(missing), -1);
    // Deletion fails, so false comes back and the entry stays, now marked for later.
    EXPECT_FALSE(list.RemoveFile(stuck));
    EXPECT_EQ(list.GetState(stuck), DROP_DELETE_LATER);
}

TEST(DropInfoTest, DeleteStateTakesOnlyThatStateAndDeleteAllTakesEveryFile) {
    TempDir dir;
    const std::string copied = dir.Write("copied.jpg", "c");
    const std::string launched = dir.Write("launched.jpg", "l");
    const std::string stuck = (dir.Path() / "stuck").string();
    std::filesystem::create_directories(stuck);
    CDropInfo list;
    list.Add(copied, DROP_FOR_COPY);
    list.Add(launched, DROP_FOR_LAUNCH);
    list.Add(stuck, DROP_FOR_COPY);

    // Only DROP_FOR_COPY entries are deleted; the folder fails and is kept as delete-later,
    // leaving two entries.
    list.DeleteState(DROP_FOR_COPY);
    EXPECT_FALSE(std::filesystem::exists(copied));
    EXPECT_TRUE(std::filesystem::exists(launched));
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_EQ(list.GetState(launched), DROP_FOR_LAUNCH);
    EXPECT_EQ(list.GetState(stuck), DROP_DELETE_LATER);

    // The launched file goes too, whatever its state; the folder still cannot be deleted and is
    // the only entry left.
    list.DeleteAll();
    EXPECT_FALSE(std::filesystem::exists(launched));
    ASSERT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(list.Entries().front().strPath, stuck);
}

}  // namespace
