/*
 * Tests the desktop entry reader: only keys of the [Desktop Entry] group count, string escapes are
 * undone in values, lists split on unescaped semicolons, and text without that group or a file
 * that cannot be read gives no entry.
 */
#include "app/DesktopEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

using Items = std::vector<std::string>;

// Exec appears in the action and other groups too; only the value under [Desktop Entry] may come
// out. The CR LF line and the blanks around = must not reach the values.
TEST(DesktopEntryTest, ReadsTheKeysOfItsGroupWithStringEscapes) {
    const auto entry = ParseDesktopEntry(
        "# comment\n"
        "[Desktop Action New]\n"
        "Exec=wrong --new\n"
        "[Desktop Entry]\r\n"
        "Name=Viewer\n"
        "Name[de]=Betrachter\n"
        "Type = Application\n"
        "Exec=\"/opt/my\\sviewer\" --title=\"a\\\\\\\\b\" %f\n"
        "TryExec=/opt/my viewer\n"
        "MimeType=text/plain;image/x\\;y;;\n"
        "Hidden=false\n"
        "Terminal=true\n"
        "[Other Group]\n"
        "Exec=also wrong\n");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->strType, "Application");
    // \s is a blank; four backslashes are two after the string escapes,
    // which the command line's quoting turns into one.
    EXPECT_EQ(entry->strExec, "\"/opt/my viewer\" --title=\"a\\\\b\" %f");
    EXPECT_EQ(entry->strTryExec, "/opt/my viewer");
    // The escaped semicolon stays inside its item and the empty items at the end are dropped.
    EXPECT_EQ(entry->aMimeTypes, (Items{"text/plain", "image/x;y"}));
    EXPECT_FALSE(entry->bHidden);
    EXPECT_TRUE(entry->bTerminal);
}

TEST(DesktopEntryTest, HiddenAndMissingGroup) {
    const auto hidden = ParseDesktopEntry("[Desktop Entry]\nType=Application\nHidden=true\n");
    ASSERT_TRUE(hidden.has_value());
    EXPECT_TRUE(hidden->bHidden);
    // Keys alone are not enough: without a [Desktop Entry] group there is no entry.
    EXPECT_FALSE(ParseDesktopEntry("[Desktop Action x]\nExec=a\n").has_value());
    EXPECT_FALSE(ParseDesktopEntry("").has_value());
}

TEST(DesktopEntryTest, ReadsAFileAndRefusesAMissingOne) {
    TempDir dir;
    const std::string path =
        dir.Write("viewer.desktop", "[Desktop Entry]\nType=Application\nExec=viewer %f\n");
    const auto entry = ReadDesktopEntry(path);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->strExec, "viewer %f");
    EXPECT_FALSE(ReadDesktopEntry((dir.Path() / "gone.desktop").string()).has_value());
}

TEST(DesktopEntryTest, StringAndListEscapes) {
    // Unknown escapes such as \" and a lone trailing backslash are kept as written.
    EXPECT_EQ(UnescapeDesktopString(R"(a\sb\tc\nd\re\\f\"g\)"), "a b\tc\nd\re\\f\\\"g\\");
    EXPECT_EQ(SplitDesktopList(R"(a;b\;c;d\\;e)"), (Items{"a", "b;c", "d\\", "e"}));
    EXPECT_EQ(SplitDesktopList(";;"), Items{});
}

}  // namespace
