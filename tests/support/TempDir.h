#pragma once
// A temporary folder for one test, removed with everything in it.

#include <filesystem>
#include <string>
#include <string_view>

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Writes a file under the folder and returns its full path.
    std::string Write(std::string_view name, std::string_view content) const;

  private:
    std::filesystem::path m_path;
};

std::string ReadWholeFile(const std::filesystem::path& path);
