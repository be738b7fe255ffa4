/*
 * Stores one key straight into the settings file: each write loads the whole file into a profile
 * store, changes that key (nullopt deletes it) and flushes it back.
 */
#include "app/SettingsFile.h"

#include "platform/ProfileStore.h"

bool CSettingsFile::WriteString(std::string_view section, std::string_view key,
                                std::optional<std::string_view> value) const {
    if (m_strPath.empty()) return false;
    CProfileStore store;
    if (!store.Load(m_strPath)) return false;
    if (!store.WriteProfileString(section, key, value)) return false;
    return store.Flush();
}

bool CSettingsFile::WriteInt(std::string_view section, std::string_view key, int value) const {
    return WriteString(section, key, std::to_string(value));
}
