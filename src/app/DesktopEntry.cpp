/*
 * Reads freedesktop desktop entry files. ReadDesktopEntry loads a file up to a size limit.
 * ParseDesktopEntry walks its lines and hands keys of the first [Desktop Entry] group to TakeKey.
 * String values are unescaped by UnescapeDesktopString, and list values are split on unescaped
 * semicolons by SplitDesktopList.
 */
#include "app/DesktopEntry.h"

#include <fstream>

namespace {

// Desktop entries are small; a larger file is no desktop entry.
constexpr size_t kMostEntryBytes = 1 << 20;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

void TakeKey(CDesktopEntry& entry, std::string_view key, std::string_view value) {
    // Keys are matched exactly, so a key such as "Exec[de]" or an unknown key is ignored; a
    // repeated key keeps its last value.
    if (key == "Type") {
        entry.strType = UnescapeDesktopString(value);
    } else if (key == "Exec") {
        entry.strExec = UnescapeDesktopString(value);
    } else if (key == "TryExec") {
        entry.strTryExec = UnescapeDesktopString(value);
    } else if (key == "Hidden") {
        // Only the exact text "true" sets the flag; "True" or "1" leave it false.
        entry.bHidden = value == "true";
    } else if (key == "Terminal") {
        entry.bTerminal = value == "true";
    } else if (key == "MimeType") {
        entry.aMimeTypes = SplitDesktopList(value);
    }
}

}  // namespace

std::optional<CDesktopEntry> ParseDesktopEntry(std::string_view text) {
    std::optional<CDesktopEntry> entry;
    bool inEntryGroup = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line =
            Trimmed(text.substr(0, end == std::string_view::npos ? text.size() : end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank lines and comment lines are skipped, even before any group.
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // A group that appears twice is not allowed: the first one counts.
            inEntryGroup = line == "[Desktop Entry]" && !entry;
            // The entry is created at the group header, so an empty [Desktop Entry] group still
            // yields an entry; a file without that group gives nullopt.
            if (inEntryGroup) entry.emplace();
            continue;
        }
        const size_t equals = line.find('=');
        // Lines outside the entry group, and lines without "=", are dropped.
        if (!inEntryGroup || equals == std::string_view::npos) continue;
        TakeKey(*entry, Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1)));
    }
    return entry;
}

std::optional<CDesktopEntry> ReadDesktopEntry(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char block[4096];
    // The gcount test keeps the last partial block, which arrives with a failed read.
    while (in.read(block, sizeof block) || in.gcount() > 0) {
        text.append(block, static_cast<size_t>(in.gcount()));
        // Stops as soon as the limit is passed, so an oversized file gives nullopt without being
        // read to its end.
        if (text.size() > kMostEntryBytes) return std::nullopt;
    }
    return ParseDesktopEntry(text);
}

std::string UnescapeDesktopString(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // A lone backslash at the end is copied as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[i + 1]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                // For an unknown escape the backslash is kept, and the loop's increment leaves the
                // next character to be copied normally, so "\q" stays "\q".
                out += '\\';
                continue;  // the next character is read as it is
        }
        ++i;
    }
    return out;
}

std::vector<std::string> SplitDesktopList(std::string_view value) {
    std::vector<std::string> items;
    std::string item;
    for (size_t i = 0; i < value.size(); ++i) {
        // Escapes stay in the item for UnescapeDesktopString, except "\;", which becomes ";":
        // "a\;b;c" gives "a;b" and "c".
        if (value[i] == '\\' && i + 1 < value.size()) {
            // "\;" is a ";" inside the item; an escaped backslash before a ";"
            // leaves that ";" a separator.
            if (value[i + 1] == ';')
                item += ';';
            else
                item.append(value.substr(i, 2));
            ++i;
        } else if (value[i] == ';') {
            // Empty items, as from ";;" or a trailing ";", are dropped.
            if (!item.empty()) items.push_back(UnescapeDesktopString(item));
            item.clear();
        } else {
            item += value[i];
        }
    }
    // The last item needs no closing semicolon.
    if (!item.empty()) items.push_back(UnescapeDesktopString(item));
    return items;
}
