/*
 * Resolves a program name to a file, testing each candidate with stat, which follows links, for a
 * regular file and with access for execute permission.
 */
#include "app/ProgramPath.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string ResolveProgram(std::string_view program, std::string_view searchPath) {
    if (program.empty()) return {};
    if (program.find('/') != std::string_view::npos) {
        const std::string path(program);
        return program.front() == '/' && IsExecutableFile(path) ? path : std::string();
    }
    size_t start = 0;
    // Using <= lets the empty entry after a final ':' be read. An empty searchPath is one empty
    // entry and finds nothing.
    while (start <= searchPath.size()) {
        size_t end = searchPath.find(':', start);
        if (end == std::string_view::npos) end = searchPath.size();
        const std::string_view folder = searchPath.substr(start, end - start);
        // An empty entry would mean the current folder: never searched.
        if (!folder.empty() && folder.front() == '/') {
            std::string path(folder);
            // A folder written with a trailing '/' gets no second one.
            if (path.back() != '/') path += '/';
            path += program;
            if (IsExecutableFile(path)) return path;
        }
        start = end + 1;
    }
    return {};
}
