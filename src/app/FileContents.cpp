/*
 * Provides POSIX helpers that read a whole file and replace one in a single rename, returning
 * errno values instead of throwing. ReadFileContents reads in 16 KiB chunks and retries
 * interrupted reads. ReplaceFileContents writes a uniquely named temporary file in the same folder
 * as the resolved target, copies the old permission bits, flushes to disk and renames it over the
 * target. WriteWhenDifferent puts a comparison and folder creation in front of
 * ReplaceFileContents.
 */
#include "app/FileContents.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Retries only an open interrupted by a signal; any other failure returns -1 with errno left for
// the caller.
int OpenRetrying(const char* path, int flags) {
    int fd;
    do {
        fd = ::open(path, flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// write may take fewer bytes than asked, so the view is advanced by the count written until
// nothing is left. Returns 0 or the errno of the failure.
int WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// The file a path names: the target of a symbolic link, the path itself
// otherwise.
std::string ResolvedTarget(const std::string& path) {
    std::error_code error;
    // is_symlink is false for a missing path as well, so a missing file is created under the path
    // itself.
    if (!fs::is_symlink(path, error)) return path;
    // weakly_canonical resolves the link even when its target does not exist yet; on error the
    // path itself is used.
    const fs::path target = fs::weakly_canonical(path, error);
    return error ? path : target.string();
}

}  // namespace

int ReadFileContents(const std::string& path, std::string& text) {
    text.clear();
    const int fd = OpenRetrying(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char buffer[16384];
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // A count of 0 is end of file. An error also leaves the loop, and the text read so far is
        // discarded below.
        if (got < 0) error = errno;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (error) text.clear();
    return error;
}

int ReplaceFileContents(const std::string& path, std::string_view text) {
    const fs::path target = ResolvedTarget(path);
    // For example, the target /h/.config/mimeapps.list gives /h/.config/.mimeapps.list.XXXXXX, and
    // mkostemp replaces the Xs. Keeping the file in the same folder keeps the rename on one file
    // system.
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkostemp creates with O_EXCL: never an existing file or a planted link.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat old {};
    // The permission bits of the existing file are copied; a new file gets 0644 instead of the
    // 0600 that mkostemp creates with.
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    int error = ::fchmod(fd, mode) != 0 ? errno : 0;
    if (!error) error = WriteAll(fd, text);
    // The data is flushed before the rename, so the name never points at contents that are not yet
    // on disk.
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    // On any failure the temporary file is removed and the target is left as it was.
    if (error) ::unlink(temporary.c_str());
    return error;
}

EWriteResult WriteWhenDifferent(const std::string& path, std::string_view text) {
    std::string current;
    // A read that fails, for example on a missing file, counts as different.
    if (ReadFileContents(path, current) == 0 && current == text) return EWriteResult::Unchanged;
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    if (error) return EWriteResult::Failed;
    return ReplaceFileContents(path, text) == 0 ? EWriteResult::Written : EWriteResult::Failed;
}
