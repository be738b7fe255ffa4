#include "app/DesktopFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Entries nested deeper than this are not looked at (and a loop of links
// ends here).
constexpr int kDeepestFolder = 8;

bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// The id's file below folder: the rest of the id as a file name, or a "-" of
// it read as a subfolder.
std::string FindBelow(const fs::path& folder, std::string_view rest, int depth) {
    if (IsFile(folder / rest)) return (folder / rest).string();
    if (depth >= kDeepestFolder) return {};
    for (size_t dash = rest.find('-'); dash != std::string_view::npos;
         dash = rest.find('-', dash + 1)) {
        const std::string_view name = rest.substr(0, dash);
        // The id stays below its applications folder.
        if (name == "." || name == "..") continue;
        const fs::path subfolder = folder / name;
        if (dash == 0 || !IsFolder(subfolder)) continue;
        std::string found = FindBelow(subfolder, rest.substr(dash + 1), depth + 1);
        if (!found.empty()) return found;
    }
    return {};
}

bool EndsWithDesktop(const std::string& name) {
    static constexpr std::string_view kSuffix = ".desktop";
    return name.size() > kSuffix.size() &&
           name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}

void Collect(const fs::path& folder, const std::string& prefix, int depth,
             std::vector<std::pair<std::string, std::string>>& found) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (IsFolder(it->path())) {
            if (depth < kDeepestFolder) Collect(it->path(), prefix + name + "-", depth + 1, found);
        } else if (EndsWithDesktop(name) && IsFile(it->path())) {
            found.emplace_back(prefix + name, it->path().string());
        }
    }
}

}  // namespace

std::string FindDesktopFile(std::string_view id, const std::vector<std::string>& folders) {
    // An id is a file name: no path of its own.
    if (id.empty() || id.find('/') != std::string_view::npos || id == "." || id == "..") return {};
    for (const std::string& folder : folders) {
        std::string found = FindBelow(folder, id, 0);
        if (!found.empty()) return found;
    }
    return {};
}

std::vector<std::pair<std::string, std::string>> ListDesktopFiles(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> found;
    Collect(folder, {}, 0, found);
    std::sort(found.begin(), found.end());
    return found;
}
