#pragma once
// Direct writes into the settings file, for the keys a window or dialog owns
// (its saved rectangle, the recent folders, the extraction dialog's boxes):
// each write reads the file, changes the one key and writes it back, keeping
// everything else. Without a settings file nothing is stored.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

class CSettingsFile {
  public:
    explicit CSettingsFile(std::string path = {}) : m_strPath(std::move(path)) {}

    const std::string& Path() const { return m_strPath; }
    // False when there is no settings file or it could not be written.
    bool WriteString(std::string_view section, std::string_view key,
                     std::optional<std::string_view> value) const;
    bool WriteInt(std::string_view section, std::string_view key, int value) const;

  private:
    std::string m_strPath;
};
