#pragma once
// A desktop entry file: the keys of its [Desktop Entry] group that tell how
// an application opens files. Values of string type have their escapes
// (\s \n \t \r \\) replaced; other backslashes stay for the command line's
// own quoting rules.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CDesktopEntry {
    std::string strType;     // "Application" for a program
    std::string strExec;     // the command line, with string escapes replaced
    std::string strTryExec;  // a program that must exist for the entry to count
    bool bHidden = false;    // "Hidden=true": the entry counts as deleted
    bool bTerminal = false;  // "Terminal=true": the program runs in a terminal
    std::vector<std::string> aMimeTypes;
};

// The [Desktop Entry] group of the text; nullopt when there is none.
// Localised keys ("Name[de]") and other groups are passed over.
std::optional<CDesktopEntry> ParseDesktopEntry(std::string_view text);
// The same for a file; nullopt also when it cannot be read.
std::optional<CDesktopEntry> ReadDesktopEntry(const std::string& path);

// A string value with \s \n \t \r and \\ replaced; any other backslash
// stays as it is.
std::string UnescapeDesktopString(std::string_view value);
// A list value: the items between ";" ("\;" is a ";" inside an item),
// empty items dropped.
std::vector<std::string> SplitDesktopList(std::string_view value);
