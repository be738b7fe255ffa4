#include "core/io/TempFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <random>

namespace {

constexpr int kNamesTried = 256;
constexpr unsigned kNumberMask = 0x1FFF;

// Each name uses the third of three numbers drawn; the generator is seeded
// from the clock (and the process, so that two copies started together
// differ) once, before the first name.
unsigned DrawFromGenerator() {
    static std::minstd_rand generator(static_cast<unsigned>(
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
        (static_cast<uint64_t>(::getpid()) << 16)));
    generator();
    generator();
    return static_cast<unsigned>(generator());
}

std::function<unsigned()>& NumberSource() {
    static std::function<unsigned()> source;
    return source;
}

std::function<void(const std::string&)>& CreatedHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

// Extraction threads make temporary files at the same time; the generator
// and the tests' source are not theirs to share unguarded.
std::mutex g_numberMutex;

unsigned NextNumber() {
    const std::lock_guard<std::mutex> lock(g_numberMutex);
    const auto& source = NumberSource();
    return (source ? source() : DrawFromGenerator()) & kNumberMask;
}

std::string WithSlash(const std::string& folder) {
    if (folder.empty() || folder.back() == '/') return folder;
    return folder + '/';
}

// Creates path only when nothing of that name exists (no link is followed).
// Returns 0 on success, else the errno value.
int CreateExclusive(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

void FillError(CFileException* error, int osError, const std::string& path) {
    if (!error) return;
    error->m_lOsError = osError;
    error->m_cause = CFileException::OsErrorToCause(osError);
    error->m_strFileName = path;
}

}  // namespace

std::string TempFileName(unsigned number) {
    return "~QDX" + std::to_string(number) + ".TMP";
}

std::string MakeTempFile(const std::string& folder, CFileException* error) {
    const std::string dir = WithSlash(folder);
    std::string path;
    for (int i = 0; i < kNamesTried; ++i) {
        path = dir + TempFileName(NextNumber());
        const int failure = CreateExclusive(path);
        if (failure == 0) {
            if (CreatedHook()) CreatedHook()(path);
            return path;
        }
        if (failure != EEXIST) {
            FillError(error, failure, path);
            return {};
        }
    }
    FillError(error, EEXIST, path);
    return {};
}

std::string DefaultWorkingFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

int TestFolder(const std::string& path) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat st {};
    if (folder.empty() || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return FOLDER_MISSING;
    const std::string dir = WithSlash(folder);
    for (int i = 0; i < kNamesTried; ++i) {
        const std::string probe = dir + "~TMP" + std::to_string(NextNumber()) + ".TMP";
        const int failure = CreateExclusive(probe);
        if (failure == 0) {
            ::unlink(probe.c_str());
            return FOLDER_WRITABLE;
        }
        // Someone else's file of that name says nothing about the folder.
        if (failure != EEXIST) return FOLDER_READ_ONLY;
    }
    return FOLDER_READ_ONLY;
}

void SetTempNumberSource(std::function<unsigned()> source) {
    const std::lock_guard<std::mutex> lock(g_numberMutex);
    NumberSource() = std::move(source);
}

void SetTempFileCreatedHook(std::function<void(const std::string&)> hook) {
    CreatedHook() = std::move(hook);
}
