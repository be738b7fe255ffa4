/*
 * Expands a wildcard in the last part of a path by listing that folder with opendir and readdir
 * and keeping the names that WildMatch accepts, then sorts them. An empty folder part is replaced
 * by the working folder. The one-argument overload asks getcwd for that folder only when the
 * specification has a wildcard.
 */
#include "app/FileSpec.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "core/io/FileNames.h"
#include "core/scan/HeaderLine.h"

namespace {

struct CDirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Starts at 4096 bytes and doubles while getcwd reports ERANGE (4096, 8192 and so on), and gives
// up with an empty string at 1 MiB or on any other error. The resize then cuts the string at the
// terminating NUL.
std::string CurrentWorkingFolder() {
    std::string folder(4096, '\0');
    while (getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE || folder.size() >= (1u << 20)) return {};
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    return folder;
}

// Whether an entry is a folder; the entry type saves a stat call where the
// file system reports it, links are followed to their target.
bool IsFolderEntry(const dirent& entry, const std::string& path) {
    // DT_UNKNOWN and DT_LNK fall through to stat, which follows a link to its target.
    if (entry.d_type == DT_DIR) return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsDotEntry(std::string_view name) {
    return name == "." || name == "..";
}

}  // namespace

bool HasWildcard(std::string_view spec) {
    return FileNameOf(spec).find_first_of("*?") != std::string_view::npos;
}

std::vector<std::string> ExpandFileSpec(std::string_view spec, std::string_view workingFolder) {
    if (!HasWildcard(spec)) return {std::string(spec)};
    const std::string_view pattern = FileNameOf(spec);
    std::string prefix(spec.substr(0, spec.size() - pattern.size()));
    if (prefix.empty() && !workingFolder.empty()) {
        prefix = workingFolder;
        if (!prefix.ends_with('/')) prefix += '/';
    }
    // "." is read only when both the folder part and the working folder are empty, and the names
    // then stay bare.
    const std::string folder = prefix.empty() ? std::string(".") : prefix;

    std::vector<std::string> names;
    std::unique_ptr<DIR, CDirCloser> dir(opendir(folder.c_str()));
    if (!dir) return {};
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        // Only a WildMatch result of 1 counts as a match.
        if (IsDotEntry(name) || WildMatch(name, pattern, false) != 1) continue;
        std::string path = prefix + std::string(name);
        if (IsFolderEntry(*entry, path)) continue;
        names.push_back(std::move(path));
    }
    // readdir's order depends on the file system, so the names are sorted to make the result
    // repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> ExpandFileSpec(std::string_view spec) {
    return ExpandFileSpec(spec, HasWildcard(spec) ? CurrentWorkingFolder() : std::string());
}
