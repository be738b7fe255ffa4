/*
 * Checks ExpandFileSpec and HasWildcard against a scratch folder that the fixture fills before
 * each test. Found expands a pattern inside that folder, checks that every result keeps the folder
 * prefix, and strips the prefix so the tables can list bare names. The expected lists show results
 * in byte order, case-sensitive matching, and only entries reached as files being returned.
 */
#include "app/FileSpec.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A folder with plain, hidden, upper-case and odd names, a subfolder and
// links to a file and to a folder whose names all match "*.eml".
class FileSpecTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"a.eml", "b.eml", "ab.eml", "B.EML", ".hidden.eml", "c.txt",
                                 "\xff.eml", "sp ace.eml"})
            m_dir.Write(name, "x");
        fs::create_directory(m_dir.Path() / "dir.eml");
        fs::create_symlink(m_dir.Path() / "a.eml", m_dir.Path() / "link.eml");
        fs::create_directory_symlink(m_dir.Path() / "dir.eml", m_dir.Path() / "linkdir.eml");
        // The trailing slash lets Found join a pattern straight on and strip exactly this prefix
        // from each result.
        m_strFolder = m_dir.Path().string() + "/";
    }

    // The names found, without the folder part.
    std::vector<std::string> Found(const std::string& pattern) const {
        std::vector<std::string> names;
        for (const std::string& path : ExpandFileSpec(m_strFolder + pattern)) {
            EXPECT_TRUE(path.starts_with(m_strFolder)) << path;
            names.push_back(path.substr(m_strFolder.size()));
        }
        return names;
    }

    TempDir m_dir;
    std::string m_strFolder;
};

using Names = std::vector<std::string>;

// In byte order "B.EML" comes before "a.eml" and the odd name comes last. The folder "dir.eml" and
// the link to it are never listed, the link to a file is, and "*" also takes the hidden name.
TEST_F(FileSpecTest, PatternTable) {
    struct Case {
        std::string pattern;
        Names names;
    } cases[] = {
        {"*.eml",
         {".hidden.eml", "a.eml", "ab.eml", "b.eml", "link.eml", "sp ace.eml", "\xff.eml"}},
        {"?.eml", {"a.eml", "b.eml", "\xff.eml"}},
        {"*.EML", {"B.EML"}},
        {"a*", {"a.eml", "ab.eml"}},
        {".*", {".hidden.eml"}},
        {"*",
         {".hidden.eml", "B.EML", "a.eml", "ab.eml", "b.eml", "c.txt", "link.eml", "sp ace.eml",
          "\xff.eml"}},
        {"?b.e?l", {"ab.eml"}},
        {"*.none", {}},
        {"??", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Found(c.pattern), c.names) << c.pattern;
}

// A wildcard counts only in the last path part: "*x/a.eml" has it in a folder part and "?/" ends
// in an empty part. A missing file or the empty string also comes back as given.
TEST_F(FileSpecTest, WithoutWildcardsTheSpecificationStaysAsGiven) {
    for (const std::string& spec :
         {m_strFolder + "a.eml", m_strFolder + "missing.eml", std::string("relative.eml"),
          m_strFolder + "*x/a.eml", m_strFolder + "?/", std::string()}) {
        EXPECT_FALSE(HasWildcard(spec)) << spec;
        EXPECT_EQ(ExpandFileSpec(spec), std::vector<std::string>{spec}) << spec;
    }
}

TEST_F(FileSpecTest, MissingFolderFindsNothing) {
    EXPECT_TRUE(ExpandFileSpec(m_strFolder + "no such folder/*.eml").empty());
    EXPECT_TRUE(ExpandFileSpec(m_strFolder + "a.eml/*").empty());
}

TEST_F(FileSpecTest, EmptyFolderPartMeansTheWorkingFolder) {
    const std::string folder = m_dir.Path().string();
    const Names expected = {folder + "/c.txt"};
    EXPECT_EQ(ExpandFileSpec("*.txt", folder), expected);
    EXPECT_EQ(ExpandFileSpec("*.txt", folder + "/"), expected);
    // A folder part given is kept as given, whatever the working folder.
    EXPECT_EQ(ExpandFileSpec(m_strFolder + "c.tx?", "/nowhere"), Names{m_strFolder + "c.txt"});

    const fs::path previous = fs::current_path();
    fs::current_path(m_dir.Path());
    const Names here = ExpandFileSpec("c.*");
    const Names relative = ExpandFileSpec("./c.*");
    fs::current_path(previous);
    EXPECT_EQ(here, Names{fs::canonical(m_dir.Path()).string() + "/c.txt"});
    // Without a working folder argument the current one is used in canonical form, but a "./"
    // folder part is kept as written.
    EXPECT_EQ(relative, Names{"./c.txt"});
}

}  // namespace
