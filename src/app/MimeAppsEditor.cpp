/*
 * Holds mimeapps.list as a vector of lines, each split into its text and its own line end, so that
 * Text rebuilds the unchanged lines byte for byte. Lookups find headers with GroupOf and entries
 * with EntryOf, and track whether the current group is [Default Applications]. Every such group
 * counts, not just the first. Default, SetDefault and RemoveDefault all work from EntryLines, and
 * SetDefault falls back to InsertPosition when no entry exists. Load replaces any earlier lines.
 */
#include "app/MimeAppsEditor.h"

#include <cerrno>

#include "app/DesktopPaths.h"
#include "app/FileContents.h"

namespace {

constexpr std::string_view kDefaultGroup = "Default Applications";

// Only blanks and tabs are trimmed. A CR before LF was already split off by Load.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The group a header line opens, or nothing when the line is no header.
std::optional<std::string_view> GroupOf(std::string_view line) {
    line = Trimmed(line);
    // "  [Default Applications]  " gives "Default Applications", and "[]" gives an empty name. The
    // text between the brackets is not trimmed.
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return line.substr(1, line.size() - 2);
}

struct CEntry {
    std::string_view key;
    std::string_view value;
};

std::optional<CEntry> EntryOf(std::string_view line) {
    const std::string_view trimmed = Trimmed(line);
    // A '#' after leading blanks marks a comment. The line is split at the first '=', so a value
    // may itself hold '='.
    if (trimmed.empty() || trimmed.front() == '#') return std::nullopt;
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return CEntry{Trimmed(trimmed.substr(0, equals)), Trimmed(trimmed.substr(equals + 1))};
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Folds only ASCII letters.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace

int CMimeAppsEditor::Load(const std::string& path) {
    m_lines.clear();
    std::string text;
    const int error = ReadFileContents(path, text);
    // A missing file reads as success with no lines. Any other error also leaves the list empty.
    if (error) return error == ENOENT ? 0 : error;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // This is only a last line without a line end; its end stays "". Text ending in "\n"
            // adds no empty trailing line.
            m_lines.push_back({text.substr(start), ""});
            break;
        }
        std::size_t textEnd = end;
        // "a=b\r\n" gives the text "a=b" and the end "\r\n". A CR is only split off when it stands
        // right before the LF.
        if (textEnd > start && text[textEnd - 1] == '\r') --textEnd;
        m_lines.push_back(
            {text.substr(start, textEnd - start), text.substr(textEnd, end + 1 - textEnd)});
        start = end + 1;
    }
    return 0;
}

std::string CMimeAppsEditor::Text() const {
    std::string text;
    for (const CLine& line : m_lines) text += line.strText + line.strEnd;
    return text;
}

std::vector<std::size_t> CMimeAppsEditor::EntryLines(std::string_view mimeType) const {
    std::vector<std::size_t> found;
    bool inGroup = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (const auto group = GroupOf(m_lines[i].strText)) {
            // Group names are matched exactly, with case, and so are keys further down.
            inGroup = *group == kDefaultGroup;
            continue;
        }
        if (!inGroup) continue;
        const auto entry = EntryOf(m_lines[i].strText);
        if (entry && entry->key == mimeType) found.push_back(i);
    }
    return found;
}

std::optional<std::size_t> CMimeAppsEditor::InsertPosition() const {
    std::optional<std::size_t> position;
    bool inGroup = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (const auto group = GroupOf(m_lines[i].strText)) {
            inGroup = *group == kDefaultGroup;
            // A header alone sets the position, so an empty group takes new entries right after
            // it.
            if (inGroup) position = i + 1;
        } else if (inGroup && EntryOf(m_lines[i].strText)) {
            position = i + 1;
        }
    }
    return position;
}

std::optional<std::string> CMimeAppsEditor::Default(std::string_view mimeType) const {
    const std::vector<std::size_t> lines = EntryLines(mimeType);
    if (lines.empty()) return std::nullopt;
    // EntryOf cannot fail here, because EntryLines picked this line by it.
    return std::string(EntryOf(m_lines[lines.back()].strText)->value);
}

void CMimeAppsEditor::SetDefault(std::string_view mimeType, std::string_view value) {
    const std::string text = std::string(mimeType) + "=" + std::string(value);
    const std::vector<std::size_t> lines = EntryLines(mimeType);
    // Each copy becomes "type=value", which drops its spacing around '='.
    for (std::size_t i : lines) m_lines[i].strText = text;
    if (!lines.empty()) return;

    const std::optional<std::size_t> position = InsertPosition();
    // With no group the new lines go at the end of the file. For an empty file "\n" is used.
    const std::size_t at = position.value_or(m_lines.size());
    // A file that ends without a line end gets one before a line is added
    // after its last line.
    if (at == m_lines.size() && !m_lines.empty() && m_lines.back().strEnd.empty())
        m_lines.back().strEnd = "\n";
    // New lines end the way the line before them does.
    const std::string end = at == 0 ? "\n" : m_lines[at - 1].strEnd;
    if (position) {
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), {text, end});
        return;
    }
    // A blank line separates the new group, unless the last line is already blank.
    if (!m_lines.empty() && !Trimmed(m_lines.back().strText).empty()) m_lines.push_back({"", end});
    m_lines.push_back({"[" + std::string(kDefaultGroup) + "]", end});
    m_lines.push_back({text, end});
}

void CMimeAppsEditor::RemoveDefault(std::string_view mimeType) {
    const std::vector<std::size_t> lines = EntryLines(mimeType);
    // Erasing from the back keeps the indexes still to be erased valid.
    for (auto i = lines.rbegin(); i != lines.rend(); ++i)
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*i));
}

std::string_view FirstDesktopId(std::string_view value) {
    // "a.desktop;b.desktop;" gives "a.desktop". A value without ';' is returned whole, trimmed.
    return Trimmed(value.substr(0, value.find(';')));
}

bool IsQdxWinDefault(std::string_view value) {
    // Compared against kDesktopId, ignoring ASCII case.
    return EqualIgnoringCase(FirstDesktopId(value), kDesktopId);
}
