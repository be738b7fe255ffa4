/*
 * Decides where the settings file lives and prepares its folder. LocateSettingsFile gathers the
 * facts: the program path, the environment, and whether the file beside the program opens.
 * ChooseSettingsPath picks from those facts without touching the disk, and the configuration
 * folder it names is then created. The file beside the program wins whenever it opens; portable
 * copies create it, other copies only use one that is already there.
 */
#include "app/SettingsPath.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "app/XdgFolders.h"
#include "core/io/FileNames.h"

namespace {

constexpr std::string_view kSettingsName = "QDXWin.ini";
constexpr std::string_view kSettingsFolder = "QDXWin";

// Configuration folders must be absolute; a relative value is ignored, as
// the freedesktop base-directory rules ask.
bool IsUsableBase(const std::optional<std::string>& value) {
    // Example: "cfg" or "" is skipped, "/x/cfg" is used.
    return value && !value->empty() && value->front() == '/';
}

std::string WithSlash(std::string path) {
    // Callers pass only non-empty paths; a value already ending in '/' gets no second one.
    if (path.back() != '/') path += '/';
    return path;
}

std::optional<std::string> ConfigHome(const CSettingsPathInput& input) {
    if (IsUsableBase(input.strXdgConfigHome)) return *input.strXdgConfigHome;
    // Example: HOME "/home/a" gives "/home/a/.config".
    if (IsUsableBase(input.strHome)) return WithSlash(*input.strHome) + ".config";
    return std::nullopt;
}

std::optional<std::string> Optional(const char* value) {
    return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

bool IsPortableProgram(std::string_view programPath) {
    std::string name(FileNameOf(programPath));
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Only ASCII letters are lowered, and "pe" may sit anywhere in the name: "QDXWinPE" becomes
    // "qdxwinpe" and matches.
    return name.find("pe") != std::string::npos;
}

std::string SettingsPathBesideProgram(std::string_view programPath) {
    return std::string(FolderOf(programPath)) + std::string(kSettingsName);
}

CSettingsLocation ChooseSettingsPath(const CSettingsPathInput& input) {
    CSettingsLocation location;
    // Set from the name alone, whichever file is chosen below.
    location.bPortable = IsPortableProgram(input.strProgramPath);
    if (input.bBesideProgramUsable) {
        location.strPath = SettingsPathBesideProgram(input.strProgramPath);
        return location;
    }
    // With no configuration folder known nothing can be kept: the program
    // runs on defaults and saves nothing.
    auto configHome = ConfigHome(input);
    if (!configHome) return location;
    // Example: XDG_CONFIG_HOME "/x/cfg" gives folder "/x/cfg/QDXWin" and file
    // "/x/cfg/QDXWin/QDXWin.ini".
    location.strFolderToCreate = WithSlash(*configHome) + std::string(kSettingsFolder);
    location.strPath = location.strFolderToCreate + "/" + std::string(kSettingsName);
    return location;
}

bool ProbeSettingsFile(const std::string& path, bool bCreate) {
    // O_CREAT is added only in portable mode, so a normal copy never leaves an empty file beside
    // itself; the umask reduces the 0666 mode.
    int flags = O_RDWR | O_CLOEXEC | (bCreate ? O_CREAT : 0);
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

CSettingsLocation LocateSettingsFile(const std::string& programPath, const char* xdgConfigHome,
                                     const char* home) {
    CSettingsPathInput input;
    input.strProgramPath = programPath;
    input.strXdgConfigHome = Optional(xdgConfigHome);
    if (home) {
        input.strHome = home;
    } else if (std::string user = HomeOfUser(); !user.empty()) {
        // An empty answer from the user database leaves strHome unset, so only XDG_CONFIG_HOME can
        // still give a folder.
        input.strHome = user;
    }
    // Without a known program folder there is nothing beside the program.
    input.bBesideProgramUsable =
        !FolderOf(programPath).empty() &&
        ProbeSettingsFile(SettingsPathBesideProgram(programPath), IsPortableProgram(programPath));
    CSettingsLocation location = ChooseSettingsPath(input);
    if (!location.strFolderToCreate.empty()) {
        // A folder that cannot be made only means the settings are not kept.
        std::error_code ec;
        std::filesystem::create_directories(location.strFolderToCreate, ec);
    }
    return location;
}

CSettingsLocation LocateSettingsFile() {
    std::error_code ec;
    // On failure this error-code overload of read_symlink returns an empty path.
    std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    return LocateSettingsFile(program, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}
