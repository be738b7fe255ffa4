/*
 * Checks how ResolveProgram finds a program. A bare name is looked up through a colon-separated
 * search list in order, and the result is the first entry holding an executable regular file. An
 * absolute path is checked as it stands. Every other case gives an empty string.
 */
#include "app/ProgramPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Only the two "tool" files get execute permission, so "plain" tests the executable check and
// "two/folder" tests the regular-file check.
TEST(ProgramPathTest, FindsExecutableFilesOnTheSearchPathInOrder) {
    TempDir dir;
    const std::string first = dir.Write("one/tool", "#!/bin/sh\n");
    const std::string second = dir.Write("two/tool", "#!/bin/sh\n");
    const std::string plain = dir.Write("one/plain", "not a program\n");
    // owner_all gives the owner read, write and execute permission; "plain" keeps the permissions
    // Write gave it.
    fs::permissions(first, fs::perms::owner_all);
    fs::permissions(second, fs::perms::owner_all);
    fs::create_directories(dir.Path() / "two/folder");
    const std::string one = (dir.Path() / "one").string();
    const std::string two = (dir.Path() / "two").string();
    // The trailing slash on the second entry means that the "folder" lookup below joins a name
    // onto an entry that already ends in a slash.
    const std::string path = one + ":" + two + "/";

    // Both folders hold "tool", so the result shows the search order: listing "one" first gives
    // the first file, and reversing the list gives the second.
    EXPECT_EQ(ResolveProgram("tool", path), first);
    EXPECT_EQ(ResolveProgram("tool", two + ":" + one), second);
    // An absolute path is checked directly, so an empty search list does not stop it from
    // resolving.
    EXPECT_EQ(ResolveProgram(first, ""), first);
    // Not executable, a folder, missing, relative: nothing.
    EXPECT_EQ(ResolveProgram("plain", path), "");
    EXPECT_EQ(ResolveProgram(plain, path), "");
    EXPECT_EQ(ResolveProgram("folder", path), "");
    EXPECT_EQ(ResolveProgram("missing", path), "");
    // A relative name that contains a slash is neither searched for nor resolved, even though
    // one/tool exists under the temporary folder.
    EXPECT_EQ(ResolveProgram("one/tool", path), "");
    EXPECT_EQ(ResolveProgram("", path), "");
    // Empty and relative entries of the search path are no current folder.
    const fs::path current = fs::current_path();
    // The current folder is moved to "one", where "tool" is executable. Finding it through "", "."
    // or "relative" would therefore show that such an entry had been read as the current folder.
    fs::current_path(one);
    EXPECT_EQ(ResolveProgram("tool", ":.:relative"), "");
    // EXPECT_EQ does not return early, so the current folder is always restored here, even after a
    // failed check.
    fs::current_path(current);
}

}  // namespace
