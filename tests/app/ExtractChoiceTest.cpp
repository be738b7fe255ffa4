/*
 * Tests the extraction folder helpers: TrimExtractFolder drops surrounding blanks and trailing
 * slashes, and OpeningExtractFolder takes the destination or, when it is empty, the working
 * folder.
 */
#include "app/ExtractChoice.h"

#include <gtest/gtest.h>

namespace {

struct TrimCase {
    const char* typed;
    const char* folder;
};

// Root stays "/" even after its slashes are trimmed; inner blanks and "*" are kept.
TEST(ExtractChoiceTest, TypedFolderLosesBlanksAndTrailingSlashes) {
    const TrimCase cases[] = {
        {"/home/me/out", "/home/me/out"},
        {"  /home/me/out \t", "/home/me/out"},
        {"/home/me/out/", "/home/me/out"},
        {"/home/me/out///", "/home/me/out"},
        {"/", "/"},
        {"///", "/"},
        {" / ", "/"},
        {"", ""},
        {"   ", ""},
        {"*", "*"},
        {"/with inner blank/", "/with inner blank"},
    };
    for (const TrimCase& c : cases) EXPECT_EQ(TrimExtractFolder(c.typed), c.folder) << c.typed;
}

struct OpeningCase {
    const char* destination;
    const char* working;
    const char* folder;
};

// An empty destination falls back to the working folder, which is trimmed too: "/work/" becomes
// "/work".
TEST(ExtractChoiceTest, OpeningFolderFallsBackToTheWorkingFolder) {
    const OpeningCase cases[] = {
        {"", "/home/me", "/home/me"}, {"", "/", "/"},      {"/out/", "/home", "/out"},
        {"/out", "/home", "/out"},    {"/", "/home", "/"}, {"*", "/home", "*"},
        {"", "/work/", "/work"},
    };
    for (const OpeningCase& c : cases)
        EXPECT_EQ(OpeningExtractFolder(c.destination, c.working), c.folder)
            << "'" << c.destination << "' in " << c.working;
}

}  // namespace
