// The whole engine: one input file scanned into a catalogue and every
// output extracted into a folder of its own, under one of the option sets
// of the must-not-crash test (chosen by the first byte, which stays part of
// the input). Afterwards nothing may lie outside that folder, no temporary
// file may be left in the working folder, and no output may take more than
// 64 MB of disk (a strict yEnc output may be larger, but as a sparse file).
// A file of more than 1 TB cannot be written at all: libFuzzer reports the
// write that tries as a crash ("file-size-limit-exceeded").

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "support/ScanExtractRun.h"

namespace {

constexpr uint64_t kFileSizeLimit = 1ull << 40;
constexpr int64_t kDiskUseLimit = 64ll << 20;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// Every entry of the folder is a regular file of modest disk use.
void CheckOutputFolder(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    Check(dir != nullptr);
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        Check(::lstat((folder + "/" + name).c_str(), &st) == 0);
        Check(S_ISREG(st.st_mode));
        Check(static_cast<int64_t>(st.st_blocks) * 512 <= kDiskUseLimit);
    }
    ::closedir(dir);
}

// Nothing is left in the folder (the working folder of temporary files).
void CheckEmptyFolder(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    Check(dir != nullptr);
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        Check(name == "." || name == "..");
    }
    ::closedir(dir);
}

// The scratch folder holds the input, output and working folders only.
void CheckScratchFolder(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    Check(dir != nullptr);
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        Check(name == "." || name == ".." || name == "in" || name == "out" || name == "work");
    }
    ::closedir(dir);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::LimitFileSize(kFileSizeLimit);
    const std::string& scratch = fuzz::ScratchFolder();
    ::mkdir((scratch + "/in").c_str(), 0700);
    ::mkdir((scratch + "/out").c_str(), 0700);
    ::mkdir((scratch + "/work").c_str(), 0700);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& scratch = fuzz::ScratchFolder();
    const std::string input = fuzz::WriteScratchFile("in/input.txt", data, size);
    const std::string output = scratch + "/out";
    const std::string work = scratch + "/work";
    const int optionSet = size > 0 ? data[0] % kScanExtractOptionSets : 0;

    const CScanExtractResult result = RunScanAndExtract(input, output, work, optionSet);
    Check(result.nWritten + result.nFailed <= result.nOutputs);

    CheckOutputFolder(output);
    CheckEmptyFolder(work);
    CheckScratchFolder(scratch);
    fuzz::EmptyFolder(output);
    return 0;
}
