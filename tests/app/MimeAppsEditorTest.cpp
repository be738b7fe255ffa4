// The user's mimeapps.list: entries of [Default Applications] read, set and
// removed one at a time, with every other byte of the file kept.

#include "app/MimeAppsEditor.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"

namespace {

constexpr const char* kB64 = "application/x-qdxwin-b64";

// A list as a desktop leaves it: comments, several groups, the same type
// in another group, blanks around "=", CR LF lines, and a last line without
// a line end.
const std::string kBusyList =
    "# written by hand\r\n"
    "[Added Associations]\r\n"
    "application/x-qdxwin-b64=viewer.desktop;\r\n"
    "\r\n"
    "[Default Applications]\r\n"
    "text/plain = editor.desktop\r\n"
    "; not a comment in this format, just an odd line\r\n"
    "application/pdf=reader.desktop;other.desktop;\r\n"
    "\r\n"
    "# the next group\r\n"
    "[Removed Associations]\r\n"
    "image/png=paint.desktop;";

CMimeAppsEditor Parsed(const std::string& text) {
    TempDir dir;
    CMimeAppsEditor list;
    EXPECT_EQ(list.Load(dir.Write("mimeapps.list", text)), 0);
    return list;
}

TEST(MimeAppsEditorTest, ReadsTheDefaultsOfItsGroupOnly) {
    const CMimeAppsEditor list = Parsed(kBusyList);
    EXPECT_EQ(list.Text(), kBusyList);
    EXPECT_EQ(list.Default("text/plain"), "editor.desktop");
    EXPECT_EQ(list.Default("application/pdf"), "reader.desktop;other.desktop;");
    // Entries of other groups are no defaults.
    EXPECT_EQ(list.Default(kB64), std::nullopt);
    EXPECT_EQ(list.Default("image/png"), std::nullopt);

    const CMimeAppsEditor twice = Parsed(
        "[Default Applications]\nx/y=first.desktop\n[Other]\n[Default Applications]\n"
        "x/y=last.desktop\nx/empty=\n");
    EXPECT_EQ(twice.Default("x/y"), "last.desktop");
    EXPECT_EQ(twice.Default("x/empty"), "");
}

TEST(MimeAppsEditorTest, SettingAndRemovingAnEntryKeepsEveryOtherByte) {
    CMimeAppsEditor list = Parsed(kBusyList);
    // A new entry goes after the last entry of the group, ending as its
    // neighbour does.
    list.SetDefault(kB64, "qdxwin.desktop");
    std::string expected = kBusyList;
    const std::string after = "application/pdf=reader.desktop;other.desktop;\r\n";
    expected.insert(expected.find(after) + after.size(),
                    "application/x-qdxwin-b64=qdxwin.desktop\r\n");
    EXPECT_EQ(list.Text(), expected);
    EXPECT_EQ(list.Default(kB64), "qdxwin.desktop");

    // An existing entry changes in its place.
    list.SetDefault("text/plain", "qdxwin.desktop");
    std::string changed = expected;
    changed.replace(changed.find("text/plain = editor.desktop"), 27, "text/plain=qdxwin.desktop");
    EXPECT_EQ(list.Text(), changed);
    list.SetDefault("text/plain", "editor.desktop");
    list.RemoveDefault(kB64);
    changed.replace(changed.find("text/plain=qdxwin.desktop"), 25, "text/plain=editor.desktop");
    changed.erase(changed.find("application/x-qdxwin-b64=qdxwin.desktop\r\n"), 41);
    EXPECT_EQ(list.Text(), changed);

    // Removing what is not there changes nothing.
    CMimeAppsEditor untouched = Parsed(kBusyList);
    untouched.RemoveDefault("image/png");
    untouched.RemoveDefault(kB64);
    EXPECT_EQ(untouched.Text(), kBusyList);
}

TEST(MimeAppsEditorTest, AMissingGroupOrFileIsMade) {
    struct Case {
        const char* why;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        {"empty file", "", "[Default Applications]\nx/y=qdxwin.desktop\n"},
        {"other group, no last line end", "[Added Associations]\na/b=c.desktop",
         "[Added Associations]\na/b=c.desktop\n\n[Default Applications]\nx/y=qdxwin.desktop\n"},
        {"group with no entries", "[Default Applications]\n\n# end\n",
         "[Default Applications]\nx/y=qdxwin.desktop\n\n# end\n"},
        {"group last, no last line end", "[Default Applications]\na/b=c.desktop",
         "[Default Applications]\na/b=c.desktop\nx/y=qdxwin.desktop\n"},
    };
    for (const Case& c : cases) {
        CMimeAppsEditor list = Parsed(c.before);
        list.SetDefault("x/y", "qdxwin.desktop");
        EXPECT_EQ(list.Text(), c.after) << c.why;
    }
    TempDir dir;
    CMimeAppsEditor missing;
    EXPECT_EQ(missing.Load((dir.Path() / "none" / "mimeapps.list").string()), 0);
    EXPECT_EQ(missing.Text(), "");
}

TEST(MimeAppsEditorTest, AFolderInPlaceOfTheFileIsAnError) {
    TempDir dir;
    CMimeAppsEditor list;
    EXPECT_EQ(list.Load(dir.Path().string()), EISDIR);
    EXPECT_EQ(list.Text(), "");
}

TEST(MimeAppsEditorTest, TheFirstDesktopIdIsTheDefault) {
    struct Case {
        const char* value;
        bool ours;
    };
    const Case cases[] = {
        {"qdxwin.desktop", true},
        {"QDXWin.Desktop;", true},
        {" qdxwin.desktop ;x.desktop", true},
        {"x.desktop;qdxwin.desktop;", false},
        {"", false},
        {"qdxwin.desktop.bak", false},
        {"my-qdxwin.desktop", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsQdxWinDefault(c.value), c.ours) << c.value;
    EXPECT_EQ(FirstDesktopId("a.desktop;b.desktop;"), "a.desktop");
}

}  // namespace
