/*
 * Builds the desktop folder lists from environment variables through a reader that can be swapped.
 * Each variable is split, checked to be absolute, stripped of trailing slashes, and replaced by
 * its default when nothing usable is left. XdgFoldersOfProcess supplies a HOME from the user
 * database when the environment has none.
 */
#include "app/XdgFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace {

constexpr const char* kDefaultConfigDirs = "/etc/xdg";
constexpr const char* kDefaultDataDirs = "/usr/local/share/:/usr/share/";
constexpr const char* kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

std::string WithoutTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return std::string(path);
}

std::vector<std::string> SplitList(std::string_view text, char separator) {
    std::vector<std::string> items;
    size_t start = 0;
    // The "<=" lets the piece after the last separator be read; empty pieces are skipped, so
    // "a::b:" gives "a" and "b".
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) items.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// Absolute folders only: a relative one would depend on the current folder.
std::vector<std::string> AbsoluteFolders(std::string_view text) {
    std::vector<std::string> folders;
    for (const std::string& item : SplitList(text, ':'))
        if (item.front() == '/') folders.push_back(WithoutTrailingSlashes(item));
    return folders;
}

// An absolute variable wins; otherwise an absolute HOME plus the suffix, so HOME "/home/u/" gives
// "/home/u/.config". With neither, the result is empty.
std::string HomeFolder(const char* variable, const char* home, const char* underHome) {
    if (variable && variable[0] == '/') return WithoutTrailingSlashes(variable);
    if (home && home[0] == '/') return WithoutTrailingSlashes(home) + underHome;
    return {};
}

std::vector<std::string> FolderList(const char* variable, const char* fallback) {
    std::vector<std::string> folders = AbsoluteFolders(variable ? variable : "");
    // A variable holding only relative or empty entries counts as unset and takes the fallback.
    return folders.empty() ? AbsoluteFolders(fallback) : folders;
}

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

std::vector<std::string> CXdgFolders::ApplicationFolders() const {
    std::vector<std::string> folders;
    // The user's folder is left out when there is no data home.
    if (!strDataHome.empty()) folders.push_back(strDataHome + "/applications");
    for (const std::string& dir : aDataDirs) folders.push_back(dir + "/applications");
    return folders;
}

CXdgFolders XdgFoldersFrom(const EnvironmentReader& getenv) {
    const char* home = getenv("HOME");
    CXdgFolders folders;
    folders.strConfigHome = HomeFolder(getenv("XDG_CONFIG_HOME"), home, "/.config");
    folders.aConfigDirs = FolderList(getenv("XDG_CONFIG_DIRS"), kDefaultConfigDirs);
    folders.strDataHome = HomeFolder(getenv("XDG_DATA_HOME"), home, "/.local/share");
    folders.aDataDirs = FolderList(getenv("XDG_DATA_DIRS"), kDefaultDataDirs);
    const char* desktops = getenv("XDG_CURRENT_DESKTOP");
    for (const std::string& name : SplitList(desktops ? desktops : "", ':'))
        folders.aDesktops.push_back(Lowered(name));
    const char* path = getenv("PATH");
    // An empty PATH takes the default, just as an unset one does.
    folders.strSearchPath = path && path[0] ? path : kDefaultSearchPath;
    return folders;
}

CXdgFolders XdgFoldersOfProcess() {
    const char* home = std::getenv("HOME");
    // The user database is read only when HOME is unset; a HOME set to "" stays, and HomeFolder
    // then finds no home.
    const std::string userHome = home ? std::string() : HomeOfUser();
    return XdgFoldersFrom([&](const char* name) -> const char* {
        // userHome is captured by reference, which is sound because XdgFoldersFrom uses the reader
        // only during this call.
        if (!home && std::string_view(name) == "HOME") return userHome.c_str();
        return std::getenv(name);
    });
}

std::string HomeOfUser() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when there is no fixed limit, so 16384 bytes are used instead.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* result = nullptr;
    // A failed lookup, a missing entry, or an entry without a folder all give an empty home.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result ||
        !result->pw_dir)
        return {};
    return result->pw_dir;
}
