/*
 * Points the process's XDG folder variables into a fresh temporary folder, after noting the state
 * of the user's own desktop files under the folders those variables named before. The constructor
 * reads those paths before setenv replaces the variables. It copies the first system MIME database
 * it finds into the sandbox and registers a gtest environment whose TearDown, run after all tests,
 * expects each noted file to keep its presence, size and modification time. The destructor removes
 * the whole temporary folder.
 */
#include "support/XdgSandbox.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a file looked like: present, size, modification time.
struct CFileState {
    bool bExists = false;
    off_t nSize = 0;
    timespec mtime{};

    bool operator==(const CFileState& other) const {
        return bExists == other.bExists && nSize == other.nSize &&
               mtime.tv_sec == other.mtime.tv_sec && mtime.tv_nsec == other.mtime.tv_nsec;
    }
};

CFileState StateOf(const std::string& path) {
    struct stat st {};
    // A missing path gives the default state, so a file absent both before and after compares
    // equal.
    if (::lstat(path.c_str(), &st) != 0) return {};
    return {true, st.st_size, st.st_mtim};
}

// A variable that is set but not absolute is ignored and the HOME-based default is used; with
// neither absolute there is no folder, and its files go unchecked.
std::optional<std::string> Folder(const char* variable, const char* underHome) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return std::string(value);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + underHome;
    return std::nullopt;
}

// The user's own files, as the environment named them before the sandbox.
std::vector<std::string> UserDesktopFiles() {
    std::vector<std::string> files;
    if (const auto data = Folder("XDG_DATA_HOME", "/.local/share")) {
        files.push_back(*data + "/applications/qdxwin.desktop");
        files.push_back(*data + "/mime/packages/qdxwin.xml");
        files.push_back(*data + "/icons/hicolor/scalable/apps/qdxwin.svg");
        files.push_back(*data + "/mime/mime.cache");
    }
    if (const auto config = Folder("XDG_CONFIG_HOME", "/.config")) {
        files.push_back(*config + "/mimeapps.list");
        files.push_back(*config + "/QDXWin/QDXWin.ini");
    }
    return files;
}

class CUserFilesUntouched : public ::testing::Environment {
  public:
    explicit CUserFilesUntouched(std::vector<std::string> files) : m_files(std::move(files)) {
        for (const std::string& file : m_files) m_before.push_back(StateOf(file));
    }
    void TearDown() override {
        for (std::size_t i = 0; i < m_files.size(); ++i)
            EXPECT_TRUE(StateOf(m_files[i]) == m_before[i])
                << "a test changed the user's own " << m_files[i];
    }

  private:
    std::vector<std::string> m_files;
    std::vector<CFileState> m_before;
};

// The system's MIME database, copied into the sandbox's data folders: type
// lookups (Qt's reads mime.cache and the files beside it) work as on the
// desktop, and nothing can reach the folder the system keeps it in.
void CopySystemMimeDatabase(const fs::path& dataDirs) {
    const char* value = std::getenv("XDG_DATA_DIRS");
    // An unset or empty variable falls back to the two usual system folders.
    std::string dirs = value && *value ? value : "/usr/local/share:/usr/share";
    // start may equal the size so the part after the last colon is read too: "/a:/b" yields "/a",
    // then "/b", after which start is 6, past the size of 5.
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const fs::path mime = fs::path(dirs.substr(start, end - start)) / "mime";
        start = end + 1;
        std::error_code error;
        // Only a folder holding mime.cache counts; the first one found is copied and the search
        // stops.
        if (!fs::is_regular_file(mime / "mime.cache", error)) continue;
        fs::create_directories(dataDirs / "mime");
        for (const auto& entry : fs::directory_iterator(mime, error))
            if (entry.is_regular_file(error))
                fs::copy_file(entry.path(), dataDirs / "mime" / entry.path().filename(), error);
        return;
    }
}

}  // namespace

CXdgSandbox::CXdgSandbox() {
    // Taken before the setenv calls below, after which Folder would return paths inside the
    // sandbox.
    std::vector<std::string> userFiles = UserDesktopFiles();
    std::string pattern = (fs::temp_directory_path() / "qdxxdg-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
    const std::pair<const char*, const char*> folders[] = {
        {"XDG_DATA_HOME", "data"},
        {"XDG_CONFIG_HOME", "config"},
        {"XDG_DATA_DIRS", "data-dirs"},
        {"XDG_CONFIG_DIRS", "config-dirs"},
    };
    // Runs before XDG_DATA_DIRS is reset below, while it still names the system folders.
    CopySystemMimeDatabase(m_root / "data-dirs");
    for (const auto& [variable, name] : folders) {
        fs::create_directories(m_root / name);
        ::setenv(variable, (m_root / name).c_str(), 1);
    }
    ::testing::AddGlobalTestEnvironment(new CUserFilesUntouched(std::move(userFiles)));
}

CXdgSandbox::~CXdgSandbox() {
    std::error_code error;
    fs::remove_all(m_root, error);
}
