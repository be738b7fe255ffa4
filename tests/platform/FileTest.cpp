// Opening files: a folder is never opened as a file, whatever the mode, and
// the error names the path and the system's reason.

#include "platform/File.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/FileException.h"
#include "support/TempDir.h"

namespace {

// Each mode in the table is tried on one real folder, and each attempt must fail, leave the object
// closed and fill the exception with EISDIR and the folder's path.
TEST(FileTest, AFolderIsNotOpenedInAnyMode) {
    TempDir dir;
    const std::string folder = (dir.Path() / "sub").string();
    std::filesystem::create_directory(folder);
    const struct {
        unsigned flags;
        const char* what;
    } kModes[] = {
        {CFile::modeRead | CFile::shareDenyNone, "read"},
        {CFile::modeWrite | CFile::modeCreate, "write, create"},
        {CFile::modeReadWrite | CFile::modeCreate | CFile::typeBinary, "read-write, create"},
        {CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate, "no truncate"},
    };
    for (const auto& mode : kModes) {
        SCOPED_TRACE(mode.what);
        CFile file;
        CFileException error;
        // Some modes carry create or no-truncate, so a failed open must still leave the folder in
        // place, as the check after the loop confirms.
        EXPECT_FALSE(file.Open(folder, mode.flags, &error));
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(error.m_lOsError, EISDIR);
        EXPECT_EQ(error.m_strFileName, folder);
        // Any cause other than none passes; the test fixes no particular cause.
        EXPECT_NE(error.m_cause, CFileException::none);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(FileTest, WritingCreatesOrTruncatesAndReadingFindsTheBytes) {
    TempDir dir;
    const std::string path = dir.Write("out.bin", "old contents that go");
    {
        CFile file;
        // Create on an existing file truncates it: the old text goes and exactly the three new
        // bytes remain.
        ASSERT_TRUE(
            file.Open(path, CFile::modeReadWrite | CFile::modeCreate | CFile::typeBinary, nullptr));
        file.Write("new", 3);
        file.Close();
    }
    EXPECT_EQ(ReadWholeFile(path), "new");

    const std::string fresh = (dir.Path() / "fresh.bin").string();
    {
        CFile file;
        ASSERT_TRUE(file.Open(fresh, CFile::modeWrite | CFile::modeCreate, nullptr));
        file.Write("abc", 3);
        file.Close();
    }
    CFile file;
    ASSERT_TRUE(file.Open(fresh, CFile::modeRead, nullptr));
    char buf[8] = {};
    // Asking for 8 bytes returns 3, the file's size, so a short read at the end of the file yields
    // a count.
    EXPECT_EQ(file.Read(buf, sizeof buf), 3u);
    EXPECT_EQ(std::string(buf, 3), "abc");
}

}  // namespace
