/*
 * Tests MakeTempFile, which creates an empty file named "~QDX<n>.TMP" in a given folder, and also
 * TestFolder and DefaultWorkingFolder. The fixture replaces the source of the numbers n through
 * SetTempNumberSource, so a test can choose which names are tried and count how many were drawn.
 * TearDown puts the default source back, so later tests draw real numbers again. The TempDir
 * member gives each test an empty folder of its own.
 */
#include "core/io/TempFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Feeds the names a fixed sequence of numbers and counts the draws.
class TempFilesTest : public ::testing::Test {
  protected:
    // Each draw returns the next number in order and then keeps repeating the last one. For
    // example, {42} gives 42 on every draw. m_draws counts every draw, including those past the
    // end of the list. Callers pass at least one number.
    void UseNumbers(std::vector<unsigned> numbers) {
        m_numbers = std::move(numbers);
        // The lambda captures this, so it must not be called after the fixture is gone; TearDown
        // clears it before that happens.
        SetTempNumberSource([this] {
            const unsigned n = m_numbers[std::min(m_draws, m_numbers.size() - 1)];
            ++m_draws;
            return n;
        });
    }
    void TearDown() override { SetTempNumberSource(nullptr); }

    std::vector<unsigned> m_numbers;
    // Read by tests to check how many names MakeTempFile tried before it succeeded or gave up.
    size_t m_draws = 0;
    TempDir m_dir;
};

TEST_F(TempFilesTest, MakesAnEmptyFileWithTheNamePattern) {
    const std::string path = MakeTempFile(m_dir.Path().string());
    ASSERT_FALSE(path.empty());
    const fs::path p(path);
    EXPECT_EQ(p.parent_path(), m_dir.Path());
    // The number is 0 or has one to four digits with no leading zero. The next check caps it at
    // 8191, the largest 13-bit value.
    EXPECT_TRUE(
        std::regex_match(p.filename().string(), std::regex("~QDX(0|[1-9][0-9]{0,3})\\.TMP")));
    // substr(4) skips "~QDX", and stoi stops at the ".", so only the number is compared.
    EXPECT_LE(std::stoi(p.filename().string().substr(4)), 8191);
    EXPECT_TRUE(fs::is_regular_file(p));
    EXPECT_EQ(fs::file_size(p), 0u);
    // The folder's trailing "/" is not doubled.
    const std::string again = MakeTempFile(m_dir.Path().string() + "/");
    EXPECT_EQ(fs::path(again).parent_path(), m_dir.Path());
    EXPECT_EQ(again.find("//"), std::string::npos);
}

TEST_F(TempFilesTest, TwoFilesInTheSameSecondDiffer) {
    const std::string a = MakeTempFile(m_dir.Path().string());
    const std::string b = MakeTempFile(m_dir.Path().string());
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
}

TEST_F(TempFilesTest, NumbersAreMaskedTo13Bits) {
    // 0x2000 + 17 is 8209. Keeping the low 13 bits (0x1FFF) drops 0x2000 and leaves 17.
    UseNumbers({0x2000 + 17});
    EXPECT_EQ(fs::path(MakeTempFile(m_dir.Path().string())).filename(), "~QDX17.TMP");
}

// An existing file, a link to a file and a dangling link are all passed
// over untouched: nothing is opened through them or created behind them.
TEST_F(TempFilesTest, NeverReusesAnExistingFileOrLink) {
    const std::string victim = m_dir.Write("victim", "precious");
    m_dir.Write("~QDX5.TMP", "someone else's");
    fs::create_symlink(victim, m_dir.Path() / "~QDX6.TMP");
    fs::create_symlink(m_dir.Path() / "ghost", m_dir.Path() / "~QDX7.TMP");
    // Name 5 is a plain file, 6 a link to the target file and 7 a link to a file that does not
    // exist. Only 8 is free, so exactly four numbers are drawn.
    UseNumbers({5, 6, 7, 8});
    const std::string path = MakeTempFile(m_dir.Path().string());
    EXPECT_EQ(fs::path(path).filename(), "~QDX8.TMP");
    EXPECT_EQ(m_draws, 4u);
    EXPECT_EQ(ReadWholeFile(m_dir.Path() / "~QDX5.TMP"), "someone else's");
    EXPECT_EQ(ReadWholeFile(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(m_dir.Path() / "~QDX6.TMP"));
    // If "ghost" still does not exist, creating name 7 did not follow the dangling link.
    EXPECT_FALSE(fs::exists(m_dir.Path() / "ghost"));
}

TEST_F(TempFilesTest, GivesUpAfter256TakenNames) {
    m_dir.Write("~QDX42.TMP", "");
    // Every draw gives 42, a name that is already taken. The call stops after 256 tries, returns
    // an empty path and reports EEXIST.
    UseNumbers({42});
    CFileException error;
    EXPECT_TRUE(MakeTempFile(m_dir.Path().string(), &error).empty());
    EXPECT_EQ(m_draws, 256u);
    EXPECT_EQ(error.m_lOsError, EEXIST);
}

TEST_F(TempFilesTest, MissingFolderFailsAtOnce) {
    // A missing folder fails on the first draw with ENOENT. Unlike a taken name, it is not
    // retried.
    UseNumbers({1, 2});
    CFileException error;
    EXPECT_TRUE(MakeTempFile((m_dir.Path() / "nowhere").string(), &error).empty());
    EXPECT_EQ(m_draws, 1u);
    EXPECT_EQ(error.m_lOsError, ENOENT);
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
}

TEST_F(TempFilesTest, TestFolderResults) {
    const std::string file = m_dir.Write("plain", "x");
    EXPECT_EQ(TestFolder(m_dir.Path().string()), FOLDER_WRITABLE);
    EXPECT_EQ(TestFolder(m_dir.Path().string() + "/"), FOLDER_WRITABLE);
    // A path to a plain file counts as missing, just like an absent path or an empty string.
    EXPECT_EQ(TestFolder(file), FOLDER_MISSING);
    EXPECT_EQ(TestFolder((m_dir.Path() / "none").string()), FOLDER_MISSING);
    EXPECT_EQ(TestFolder(""), FOLDER_MISSING);
    // /proc takes no new files, not even from root.
    EXPECT_EQ(TestFolder("/proc/"), FOLDER_READ_ONLY);
    // The probe leaves nothing behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Path()), fs::directory_iterator()), 1);
}

TEST_F(TempFilesTest, TestFolderPassesOverSomeoneElsesProbeName) {
    // The probe names follow the pattern "~TMP<n>.TMP". An existing name 7 is passed over without
    // being changed, and the probe made at 8 is removed again.
    m_dir.Write("~TMP7.TMP", "kept");
    UseNumbers({7, 8});
    EXPECT_EQ(TestFolder(m_dir.Path().string()), FOLDER_WRITABLE);
    EXPECT_EQ(ReadWholeFile(m_dir.Path() / "~TMP7.TMP"), "kept");
    EXPECT_FALSE(fs::exists(m_dir.Path() / "~TMP8.TMP"));
}

TEST(DefaultWorkingFolderTest, TmpdirWithoutTrailingSlashElseTmp) {
    // The old value is saved first and set back at the end, because setenv changes the environment
    // of the whole test process.
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", "/var/spool/qdx/", 1);
    EXPECT_EQ(DefaultWorkingFolder(), "/var/spool/qdx");
    ::setenv("TMPDIR", "", 1);
    EXPECT_EQ(DefaultWorkingFolder(), "/tmp");
    ::unsetenv("TMPDIR");
    EXPECT_EQ(DefaultWorkingFolder(), "/tmp");
    // If TMPDIR was not set at the start, the unsetenv above has already left it unset.
    if (old) ::setenv("TMPDIR", saved.c_str(), 1);
}

}  // namespace
