/*
 * Checks HandOverRequest on arguments parsed by ParseCommandArguments. A start that only names
 * files yields one string of bracketed open commands with absolute paths. Any other start yields
 * no value, and the program then opens its own window.
 */
#include "app/HandOverRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "support/TempDir.h"

namespace {

std::optional<std::string> RequestFor(const std::vector<std::string>& arguments,
                                      const std::string& workingFolder) {
    return HandOverRequest(ParseCommandArguments(arguments), workingFolder);
}

// Relative names are joined to the working folder without being normalized, so "../c.eml" stays.
// An empty argument is dropped, while a name holding a double quote makes the whole start fall
// back to its own window.
TEST(HandOverRequestTest, FilesBecomeAbsoluteOpens) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> request;
    } cases[] = {
        {{"/home/me/a.eml"}, "[open(\"/home/me/a.eml\")]"},
        {{"a.eml", "sub/b.eml", "../c.eml"},
         "[open(\"/work/a.eml\")][open(\"/work/sub/b.eml\")][open(\"/work/../c.eml\")]"},
        {{"my news.eml", "x]y(z).eml"},
         "[open(\"/work/my news.eml\")][open(\"/work/x]y(z).eml\")]"},
        // A window start does not extract: the folder is not sent.
        {{"--outdir=/out", "a.eml"}, "[open(\"/work/a.eml\")]"},
        {{"a.eml", ""}, "[open(\"/work/a.eml\")]"},
        // Starts that open their own window.
        {{}, std::nullopt},
        {{"--outdir=/out"}, std::nullopt},
        {{"--readclipboard", "a.eml"}, std::nullopt},
        {{"a.eml", "/readclipboard"}, std::nullopt},
        {{"--uninstall"}, std::nullopt},
        {{"-"}, std::nullopt},
        {{"a.eml", "say \"hi\".eml"}, std::nullopt},
        {{"--extract", "a.eml"}, std::nullopt},
        {{"--list", "a.eml"}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& argument : c.arguments) shown += argument + " ";
        EXPECT_EQ(RequestFor(c.arguments, "/work"), c.request) << shown;
    }
    // A working folder of "/" gives "/a.eml", not a doubled slash.
    EXPECT_EQ(RequestFor({"a.eml"}, "/"), "[open(\"/a.eml\")]");
}

TEST(HandOverRequestTest, WildcardsAreExpandedBySender) {
    TempDir dir;
    dir.Write("one.eml", "1");
    dir.Write("two.eml", "2");
    dir.Write("other.txt", "3");
    const std::string folder = dir.Path().string();
    EXPECT_EQ(RequestFor({"*.eml"}, folder),
              "[open(\"" + folder + "/one.eml\")][open(\"" + folder + "/two.eml\")]");
    // An absolute pattern ignores the working folder.
    EXPECT_EQ(RequestFor({folder + "/o*"}, "/elsewhere"),
              "[open(\"" + folder + "/one.eml\")][open(\"" + folder + "/other.txt\")]");
    // A pattern that matches nothing leaves nothing to hand over.
    EXPECT_EQ(RequestFor({"*.none"}, folder), std::nullopt);
}

// Each open command here is about 4,012 characters. Fifteen of them make about 60,200 and still
// fit in one request, while seventeen, about 68,200, do not.
TEST(HandOverRequestTest, TooManyFilesForOneRequestOpenTheirOwnWindow) {
    const std::string longName(4000, 'n');
    std::vector<std::string> arguments;
    for (int i = 0; i < 15; ++i) arguments.push_back("/" + longName + std::to_string(i));
    ASSERT_TRUE(RequestFor(arguments, "/"));
    for (int i = 15; i < 17; ++i) arguments.push_back("/" + longName + std::to_string(i));
    EXPECT_EQ(RequestFor(arguments, "/"), std::nullopt);
}

}  // namespace
