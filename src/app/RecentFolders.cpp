/*
 * Keeps the Extract dialog's nine recent folders. PromoteRecentFolder reorders them in memory, and
 * RememberExtractFolder writes them to the settings file only when that changed anything.
 */
#include "app/RecentFolders.h"

#include <algorithm>
#include <vector>

#include "app/SettingsFile.h"

namespace {

constexpr const char* kRecentDirSection = "Recent Dir List";

}  // namespace

std::string RecentDirKey(std::size_t index) {
    return "Dir" + std::to_string(index + 1);
}

bool PromoteRecentFolder(std::array<std::string, kRecentDirCount>& dirs,
                         const std::string& folder) {
    std::vector<std::string> list{folder};
    for (std::size_t i = 0; i < kExtractRecentCount; ++i)
        if (!dirs[i].empty() && dirs[i] != folder) list.push_back(dirs[i]);
    // resize drops the tenth candidate when folder was not already among the nine, and fills short
    // lists with empty strings.
    list.resize(kExtractRecentCount);
    // Comparing before copying lets an unchanged list return false, so nothing gets written.
    const bool changed = !std::equal(list.begin(), list.end(), dirs.begin());
    std::copy(list.begin(), list.end(), dirs.begin());
    return changed;
}

bool RememberExtractFolder(CSettings& settings, const CSettingsFile& file,
                           const std::string& folder) {
    if (!PromoteRecentFolder(settings.m_strDir, folder)) return false;
    for (std::size_t i = 0; i < kExtractRecentCount; ++i)
        if (!settings.m_strDir[i].empty())
            file.WriteString(kRecentDirSection, RecentDirKey(i), settings.m_strDir[i]);
    return true;
}
