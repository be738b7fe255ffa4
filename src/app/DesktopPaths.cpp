#include "app/DesktopPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

bool IsAbsolute(const char* value) {
    return value && value[0] == '/';
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::optional<std::string> BaseFolder(const char* xdgValue, const char* home,
                                      const char* underHome) {
    if (IsAbsolute(xdgValue)) return WithoutTrailingSlashes(xdgValue);
    if (IsAbsolute(home)) return WithoutTrailingSlashes(home) + underHome;
    return std::nullopt;
}

std::optional<std::string> HomeFromUserDatabase() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd entry {};
    struct passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result ||
        !result->pw_dir)
        return std::nullopt;
    return std::string(result->pw_dir);
}

}  // namespace

std::optional<CDesktopPaths> DesktopPathsFor(const char* xdgDataHome, const char* xdgConfigHome,
                                             const char* home) {
    std::optional<std::string> data = BaseFolder(xdgDataHome, home, "/.local/share");
    std::optional<std::string> config = BaseFolder(xdgConfigHome, home, "/.config");
    if (!data || !config) return std::nullopt;
    return CDesktopPaths{*data, *config};
}

std::optional<CDesktopPaths> LocateDesktopPaths() {
    const char* home = std::getenv("HOME");
    std::optional<std::string> looked;
    if (!home) {
        looked = HomeFromUserDatabase();
        if (looked) home = looked->c_str();
    }
    return DesktopPathsFor(std::getenv("XDG_DATA_HOME"), std::getenv("XDG_CONFIG_HOME"), home);
}
