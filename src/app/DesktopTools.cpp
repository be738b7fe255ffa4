/*
 * Finds the cache tools on a PATH value and runs each one directly, with its output discarded,
 * waiting for it to end; UpdateDesktopDatabases joins the two steps and ignores what they return.
 */
#include "app/DesktopTools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "app/DesktopPaths.h"

extern char** environ;

std::optional<std::string> FindOnPath(std::string_view name, std::string_view pathValue) {
    while (true) {
        // The last folder has no colon after it: find gives npos and substr takes the whole rest,
        // so "/usr/bin::bin" checks /usr/bin and skips the empty and the relative entry.
        const std::size_t colon = pathValue.find(':');
        const std::string_view folder = pathValue.substr(0, colon);
        if (!folder.empty() && folder.front() == '/') {
            std::string candidate = std::string(folder) + "/" + std::string(name);
            struct stat st {};
            // stat follows links, so a link to an executable regular file is found as well.
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos) return std::nullopt;
        pathValue.remove_prefix(colon + 1);
    }
}

bool RunTool(const std::string& program, const std::vector<std::string>& arguments) {
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) return false;
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                           fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    // posix_spawn takes modifiable char pointers, so the arguments are copied and a null pointer
    // ends the list.
    std::vector<std::string> texts = arguments;
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    // waitpid is retried when a signal interrupts it; a child ended by a signal gives false below.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void UpdateDesktopDatabases(const CDesktopPaths& paths) {
    const char* pathValue = std::getenv("PATH");
    // An unset PATH falls back to the usual system folders.
    const std::string_view searched = pathValue ? pathValue : "/usr/local/bin:/usr/bin:/bin";
    if (const auto tool = FindOnPath("update-mime-database", searched))
        RunTool(*tool, {*tool, paths.MimeFolder()});
    if (const auto tool = FindOnPath("update-desktop-database", searched))
        RunTool(*tool, {*tool, paths.ApplicationsFolder()});
}
