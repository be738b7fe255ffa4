/*
 * Gives the fuzz targets one temporary folder per process, made on first use and removed at exit,
 * with helpers that write and empty files in it. It also provides a /dev/null output and a
 * splitter that cuts raw input into driver-style lines. Both RemoveScratchFolder and the atexit
 * hook go through ScratchFolder, so its string is leaked rather than destroyed. Targets call
 * TakeNumber first to take option bytes off the front, then cut the rest into lines.
 */
#include "FuzzSupport.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/io/BufFile.h"

namespace fuzz {

const std::string& ScratchFolder() {
    // Never destroyed: the exit handler below still needs it.
    static const std::string& folder = *new std::string([] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qdxfuzz.XXXXXX";
        // mkdtemp replaces the Xs in place, so it needs a writable, zero-terminated copy of the
        // pattern.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data())) std::abort();
        // The folder goes when the fuzzer exits (libFuzzer ends with exit()).
        std::atexit([] { RemoveScratchFolder(); });
        return std::string(name.data());
    }());
    return folder;
}

void RemoveScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder(), ignored);
}

std::string WriteScratchFile(std::string_view name, const uint8_t* data, size_t size) {
    std::string path = ScratchFolder() + "/" + std::string(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    // With an empty input an empty file is still created. A short write aborts the run.
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

void EmptyFolder(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    // Names are gathered first and unlinked only after closedir, so removals never interleave with
    // reading the directory stream.
    for (const std::string& name : names) ::unlink((folder + "/" + name).c_str());
}

std::unique_ptr<CBufFile> OpenDiscardingOutput() {
    auto out = std::make_unique<CBufFile>();
    if (!out->Open("/dev/null", CFile::modeWrite | CFile::shareDenyNone | CFile::typeBinary))
        std::abort();
    return out;
}

std::vector<CDriverLine> CutDriverLines(const uint8_t* data, size_t size) {
    std::vector<CDriverLine> lines;
    size_t at = 0;
    while (at < size) {
        CDriverLine line;
        line.buffer.reset(new char[kLineBufferSize]());
        int n = 0;
        // At most 511 bytes are copied per line, so a 600-byte line with no LF becomes a 511-byte
        // piece without LF followed by an 89-byte piece.
        while (at < size && n < kLineCapacity - 1 && data[at] != '\n')
            line.buffer[n++] = static_cast<char>(data[at++]);
        if (at < size && data[at] == '\n') {
            line.buffer[n++] = '\n';
            ++at;
            line.hasLineFeed = true;
        }
        // This folds each CR before the LF: "ab\r\r\n" (n=5) becomes "ab\r\n" (n=4) and then
        // "ab\n" (n=3).
        while (n > 1 && line.buffer[n - 2] == '\r' && line.hasLineFeed) {
            line.buffer[n - 2] = '\n';
            --n;
        }
        line.buffer[n] = '\0';
        line.length = n;
        lines.push_back(std::move(line));
    }
    return lines;
}

void LimitFileSize(uint64_t limitBytes) {
    rlimit limit{};
    limit.rlim_cur = limitBytes;
    limit.rlim_max = limitBytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Bytes are read little-endian, so 0x34 0x12 with bytes=2 gives 0x1234. If the input runs out, the
// missing high bytes stay zero.
uint32_t TakeNumber(const uint8_t*& data, size_t& size, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes && size > 0; ++i) {
        v |= static_cast<uint32_t>(*data) << (8 * i);
        ++data;
        --size;
    }
    return v;
}

}  // namespace fuzz
