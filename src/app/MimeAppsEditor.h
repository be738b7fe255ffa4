#pragma once
// The user's mimeapps.list, as far as the file associations need it: the
// entries of group [Default Applications], read and changed one at a time.
// Every other line (other groups, comments, blank lines, line ends) is kept
// exactly as it was, so that writing the file back changes only the entry
// that was asked for.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CMimeAppsEditor {
  public:
    // Reads the file; a missing file is an empty list. 0, or the errno of
    // the failure (the list is then empty).
    int Load(const std::string& path);
    // The whole text, ready to be written back.
    std::string Text() const;

    // The value of the type's entry in [Default Applications] ("a.desktop" or
    // a list "a.desktop;b.desktop;"), blanks around it removed; nothing when
    // there is no entry. A type listed twice takes its last value.
    std::optional<std::string> Default(std::string_view mimeType) const;
    // Sets the entry (every copy of it); a new entry goes at the end of the
    // group, which is made at the end of the file when missing.
    void SetDefault(std::string_view mimeType, std::string_view value);
    // Removes every copy of the entry.
    void RemoveDefault(std::string_view mimeType);

  private:
    struct CLine {
        std::string strText;  // without its line end
        std::string strEnd;   // "\n", "\r\n" or "" for a last line without one
    };
    // Indexes of the lines that hold the type's entry in the group.
    std::vector<std::size_t> EntryLines(std::string_view mimeType) const;
    // The index after the last entry (or header) of the last [Default
    // Applications] group; nothing when the file has no such group.
    std::optional<std::size_t> InsertPosition() const;

    std::vector<CLine> m_lines;
};

// The default of a list value: its first desktop id.
std::string_view FirstDesktopId(std::string_view value);
// Whether the value names QDXWin as the default (compared ignoring case).
bool IsQdxWinDefault(std::string_view value);
