#include "app/WindowProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

std::string WindowProgramBeside(std::string_view programPath) {
    const size_t slash = programPath.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(programPath.substr(0, slash + 1)) + std::string(kWindowProgramName);
}

int RunWindowProgram(char** argv, std::ostream& errors) {
    std::error_code error;
    // The running program's own file, not argv[0]: a name found on PATH or
    // a link elsewhere must still lead to the window program installed with
    // this one.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    const std::string window = error ? std::string() : WindowProgramBeside(self);
    if (window.empty()) {
        errors << "qdx32win: cannot find the window program: " << error.message() << "\n";
        return 1;
    }
    ::execv(window.c_str(), argv);
    const int cause = errno;
    errors << "qdx32win: cannot start the window program " << window << ": " << std::strerror(cause)
           << "\n";
    return 1;
}
