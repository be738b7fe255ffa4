#pragma once
// A temporary folder for one test, removed with everything in it unless the
// test asks to keep it (for files a failure wants looked at).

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
    // Leaves the folder and its files in place when this object goes.
    void Keep() { m_bKeep = true; }

  private:
    std::filesystem::path m_path;
    bool m_bKeep = false;
};

std::string ReadWholeFile(const std::filesystem::path& path);
