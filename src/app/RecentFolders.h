#pragma once
// The recent destination folders of the Extract dialog: "Dir1" to "Dir9" of
// section "Recent Dir List", the newest first. "Dir10" is kept in the
// settings but never shown or changed by the dialog.

#include <array>
#include <cstddef>
#include <string>

#include "app/Settings.h"

class CSettingsFile;

// How many of the recent folders the Extract dialog lists and keeps.
inline constexpr std::size_t kExtractRecentCount = 9;
static_assert(kExtractRecentCount < kRecentDirCount);

// "Dir1" for index 0, and so on.
std::string RecentDirKey(std::size_t index);

// Moves folder to the top of the first nine entries of dirs, or inserts it
// there (the ninth then drops out). The entries that are set close up
// behind it in their order; the rest of the nine become empty. Names are
// compared byte for byte, as the file system does. The tenth entry is left
// alone. True when any of the nine changed.
bool PromoteRecentFolder(std::array<std::string, kRecentDirCount>& dirs, const std::string& folder);

// Promotes folder in settings.m_strDir; when the list changed, its entries
// that are set are written to "Dir1" to "Dir9" in the settings file at once.
// Returns whether the list changed.
bool RememberExtractFolder(CSettings& settings, const CSettingsFile& file,
                           const std::string& folder);
