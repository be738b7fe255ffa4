/*
 * Checks how FindDefaultApplication picks a desktop entry for a list of MIME types, and how
 * LoadDesktopApp accepts or refuses a single entry id. Each parameterised case builds a
 * DesktopTree, adds the same programs and entries, sets its own current desktops, writes its own
 * mimeapps.list files and compares the id found with the one expected. Together the cases fix the
 * search order: the current desktop's list before the plain one, user lists before system ones,
 * and defaults before added associations before entries that merely list the type. Removals reach
 * only less important lists, and a parent type is tried after the type itself.
 */
#include "app/DefaultApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/XdgFolders.h"
#include "support/DesktopTree.h"

namespace {

using Types = std::vector<std::string>;

// The entries every case looks through.
void AddEntries(const DesktopTree& tree) {
    // Only these three programs exist in the tree, so an entry whose Exec or TryExec names
    // not-installed counts as uninstalled.
    for (const char* program : {"viewer-a", "viewer-b", "viewer-c"}) tree.Program(program);
    tree.Entry("data", "a.desktop", "viewer-a %f", "text/plain;");
    tree.Entry("data", "missing.desktop", "not-installed %f", "text/plain;");
    tree.Entry("data", "tryexec-missing.desktop", "viewer-b %f", "text/plain;",
               "TryExec=not-installed\n");
    tree.Entry("data", "hidden.desktop", "viewer-b %f", "text/plain;", "Hidden=true\n");
    // The unclosed quote leaves an Exec line that cannot be split into words, so this entry is
    // passed over like an uninstalled one.
    tree.Entry("data", "broken.desktop", "viewer-b \"%f", "text/plain;");
    // The subfolder becomes part of the id, kde-b.desktop. Its MimeType is text/x-other, so it can
    // only be chosen for text/plain through a list.
    tree.Entry("data", "kde/b.desktop", "viewer-b %f", "text/x-other;");
    // c.desktop lists both types, which makes it the fallback for text/plain and the answer for
    // image/png as the parent type.
    tree.Entry("share", "c.desktop", "viewer-c %F", "text/plain;image/png;");
    // Hidden behind data/applications/a.desktop, which has the same id.
    tree.Entry("share", "a.desktop", "viewer-a %f", "image/png;");
}

struct LookupCase {
    const char* name;
    // Written in order; each path is below the tree root and holds the full text of a list.
    std::vector<std::pair<const char*, const char*>> lists;  // file below the tree, text
    Types types;
    // An empty string means the lookup must find nothing.
    const char* expectedId;  // empty: none
    // Replaces the tree's current desktops, which decides which prefixed lists such as
    // kde-mimeapps.list are read.
    std::vector<std::string> desktops = {};
};

class DefaultApplicationTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(DefaultApplicationTest, FindsTheApplicationInItsOrder) {
    const LookupCase& c = GetParam();
    DesktopTree tree;
    AddEntries(tree);
    tree.Folders().aDesktops = c.desktops;
    for (const auto& [where, text] : c.lists) tree.Write(where, text);
    const std::optional<CDesktopApp> app = FindDefaultApplication(c.types, tree.Folders());
    // The message after EXPECT_FALSE is only streamed when the check fails, so app->strId is only
    // read when app holds a value.
    if (c.expectedId[0] == '\0') {
        EXPECT_FALSE(app.has_value()) << app->strId;
        return;
    }
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->strId, c.expectedId);
}

const char kDefaults[] = "[Default Applications]\n";
// Shared by several cases as a C string; it is a namespace-scope object, so its c_str() stays
// valid while the cases run.
const std::string kDefaultB = std::string(kDefaults) + "text/plain=kde-b.desktop\n";

// Traced example for RemovalReachesLessImportantLists: the user list removes kde-b.desktop, so the
// system list's added association is skipped, no default is left, and the first entry listing
// text/plain wins, data's a.desktop.
INSTANTIATE_TEST_SUITE_P(
    Lists, DefaultApplicationTest,
    ::testing::Values(
        // An entry found by its id in a subfolder; a default needs no
        // MimeType of its own.
        LookupCase{"DefaultOfTheUser",
                   {{"config/mimeapps.list", kDefaultB.c_str()}},
                   {"text/plain"},
                   "kde-b.desktop"},
        LookupCase{"UserDefaultBeforeSystemDefault",
                   {{"config/mimeapps.list", "[Default Applications]\ntext/plain=c.desktop\n"},
                    {"etc/mimeapps.list", kDefaultB.c_str()}},
                   {"text/plain"},
                   "c.desktop"},
        LookupCase{"UninstalledDefaultsArePassedOver",
                   {{"config/mimeapps.list",
                     "[Default Applications]\ntext/plain=gone.desktop;missing.desktop;"
                     "tryexec-missing.desktop;hidden.desktop;broken.desktop;c.desktop;\n"}},
                   {"text/plain"},
                   "c.desktop"},
        LookupCase{"EveryDefaultBeforeAnAddedOne",
                   {{"config/mimeapps.list", "[Added Associations]\ntext/plain=kde-b.desktop\n"},
                    {"etc/mimeapps.list", "[Default Applications]\ntext/plain=c.desktop\n"}},
                   {"text/plain"},
                   "c.desktop"},
        LookupCase{"AddedBeforeTheEntries",
                   {{"config/mimeapps.list", "[Added Associations]\ntext/plain=kde-b.desktop\n"}},
                   {"text/plain"},
                   "kde-b.desktop"},
        LookupCase{"EntriesOfTheUserFirst", {}, {"text/plain"}, "a.desktop"},
        // a.desktop removed; the next two of the user's are not installed,
        // share's a.desktop is hidden behind the user's: c.desktop.
        LookupCase{"RemovedEntryIsPassedOver",
                   {{"config/mimeapps.list", "[Removed Associations]\ntext/plain=a.desktop;\n"}},
                   {"text/plain"},
                   "c.desktop"},
        LookupCase{"RemovalReachesLessImportantLists",
                   {{"config/mimeapps.list", "[Removed Associations]\ntext/plain=kde-b.desktop\n"},
                    {"etc/mimeapps.list", "[Added Associations]\ntext/plain=kde-b.desktop\n"}},
                   {"text/plain"},
                   "a.desktop"},
        LookupCase{"RemovalDoesNotReachMoreImportantLists",
                   {{"config/mimeapps.list", "[Default Applications]\ntext/plain=c.desktop\n"},
                    {"etc/mimeapps.list", "[Removed Associations]\ntext/plain=c.desktop\n"}},
                   {"text/plain"},
                   "c.desktop"},
        LookupCase{"RemovalOfAFolderSparesTheFoldersBefore",
                   {{"share/applications/mimeapps.list",
                     "[Removed Associations]\ntext/plain=a.desktop\n"}},
                   {"text/plain"},
                   "a.desktop"},
        LookupCase{"RemovalForAnotherTypeChangesNothing",
                   {{"config/mimeapps.list", "[Removed Associations]\nimage/png=a.desktop\n"}},
                   {"text/plain"},
                   "a.desktop"},
        // No entry lists the type itself: its parent's application.
        LookupCase{"ParentTypeAfterTheType", {}, {"image/x-custom", "image/png"}, "c.desktop"},
        LookupCase{"ListOfTheCurrentDesktopFirst",
                   {{"config/kde-mimeapps.list", kDefaultB.c_str()},
                    {"config/mimeapps.list", "[Default Applications]\ntext/plain=c.desktop\n"}},
                   {"text/plain"},
                   "kde-b.desktop",
                   {"kde"}},
        LookupCase{"ListOfAnotherDesktopIsNotRead",
                   {{"config/gnome-mimeapps.list", kDefaultB.c_str()}},
                   {"text/plain"},
                   "a.desktop",
                   {"kde"}},
        LookupCase{
            "TypesCompareIgnoringCase",
            {{"config/mimeapps.list", "[Default Applications]\nText/Plain = kde-b.desktop\n"}},
            {"TEXT/plain"},
            "kde-b.desktop"},
        LookupCase{"NothingForAnUnknownType", {}, {"application/x-nothing"}, ""}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

// The id kde-b.desktop resolves to kde/b.desktop under data/applications, and the first word of
// Exec resolves to the program in the tree's bin folder.
TEST(DefaultApplicationLoadTest, AnInstalledApplicationCarriesItsProgramAndEntry) {
    DesktopTree tree;
    AddEntries(tree);
    const std::optional<CDesktopApp> app = LoadDesktopApp("kde-b.desktop", tree.Folders());
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->strProgram, tree.Path("bin/viewer-b"));
    EXPECT_EQ(app->strFile, tree.Path("data/applications/kde/b.desktop"));
    EXPECT_EQ(app->entry.strExec, "viewer-b %f");
    // Refused in turn: a program not installed, Hidden=true, a TryExec not installed, no file at
    // all, and an id that steps out through a parent folder.
    for (const char* id : {"missing.desktop", "hidden.desktop", "tryexec-missing.desktop",
                           "gone.desktop", "../data/applications/a.desktop"})
        EXPECT_FALSE(LoadDesktopApp(id, tree.Folders()).has_value()) << id;
}

}  // namespace
