/*
 * Reads the desktop's mimeapps.list files. ParseMimeAppsList walks the text line by line: a group
 * header switches which of the three maps receives entries, and each "type=ids" line appends its
 * trimmed, non-empty desktop ids under the type in lower case. MimeAppsListFiles lists the
 * candidate paths, with settings folders before applications folders, and tags each path with its
 * applications folder index or -1. ReadMimeAppsList loads one whole file and parses it; a missing
 * file gives an empty list, so callers can read every candidate path.
 */
#include "app/MimeAppsList.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "app/DesktopEntry.h"
#include "app/XdgFolders.h"

namespace {

// Each byte is cast to unsigned char so that bytes above 0x7F never reach isspace as negative
// values.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

void AddFilesOfFolder(const std::string& folder, const CXdgFolders& folders, int applications,
                      std::vector<CMimeAppsFile>& files) {
    // Within one folder the desktop-specific lists come before the plain one; for example, with
    // desktops "A" and "B" the order is "A-mimeapps.list", "B-mimeapps.list", then
    // "mimeapps.list".
    for (const std::string& desktop : folders.aDesktops)
        files.push_back({folder + "/" + desktop + "-mimeapps.list", applications});
    files.push_back({folder + "/mimeapps.list", applications});
}

}  // namespace

std::string LowerMimeType(std::string_view type) {
    std::string lower(type);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

CMimeAppsList ParseMimeAppsList(std::string_view text) {
    CMimeAppsList list;
    // Null before the first header and under any unknown header, so key lines there are dropped.
    std::map<std::string, std::vector<std::string>>* group = nullptr;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line =
            Trimmed(text.substr(0, end == std::string_view::npos ? text.size() : end));
        // A last line without a newline is consumed whole, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // The header is compared after trimming and with case. Any other header sets the group
            // to null until the next known header.
            group = line == "[Default Applications]"   ? &list.defaults
                    : line == "[Added Associations]"   ? &list.added
                    : line == "[Removed Associations]" ? &list.removed
                                                       : nullptr;
            continue;
        }
        const size_t equals = line.find('=');
        if (!group || equals == std::string_view::npos) continue;
        // Keys differing only in case share one list, and repeated keys append to it; for example,
        // "Text/Plain=a.desktop" then "text/plain=b.desktop" give text/plain → a.desktop,
        // b.desktop. The entry is created even when no id survives.
        std::vector<std::string>& ids = (*group)[LowerMimeType(Trimmed(line.substr(0, equals)))];
        for (std::string& id : SplitDesktopList(Trimmed(line.substr(equals + 1)))) {
            const std::string_view trimmed = Trimmed(id);
            if (!trimmed.empty()) ids.emplace_back(trimmed);
        }
    }
    return list;
}

std::vector<CMimeAppsFile> MimeAppsListFiles(const CXdgFolders& folders) {
    std::vector<CMimeAppsFile> files;
    // An empty config home is skipped. Entries of aConfigDirs are used as given, with no such
    // check.
    if (!folders.strConfigHome.empty()) AddFilesOfFolder(folders.strConfigHome, folders, -1, files);
    for (const std::string& dir : folders.aConfigDirs) AddFilesOfFolder(dir, folders, -1, files);
    const std::vector<std::string> applications = folders.ApplicationFolders();
    for (size_t i = 0; i < applications.size(); ++i)
        AddFilesOfFolder(applications[i], folders, static_cast<int>(i), files);
    return files;
}

CMimeAppsList ReadMimeAppsList(const std::string& path) {
    // Opened in binary mode so the bytes reach the parser unchanged.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ParseMimeAppsList(text);
}
