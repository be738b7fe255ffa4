// Every input in tests/data/must-not-crash once crashed, hung, leaked or
// made work or memory grow without limit. Each is scanned and every output
// extracted into a temporary folder under each engine option set; the run
// must end, write nothing outside that folder, leave no temporary file in
// its working folder, and keep every output within the size the input can
// stand for.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ScanExtractRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// No output of these inputs may come near this; a write that would pass it
// fails (and is logged as a file error) instead of filling the disk.
constexpr rlim_t kFileSizeLimit = rlim_t{1} << 30;

// The disk space a file takes: a strict yEnc output is given its declared
// size by extending it, which takes no space.
uintmax_t DiskUse(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uintmax_t>(st.st_blocks) * 512 : 0;
}

class CFileSizeLimit {
  public:
    CFileSizeLimit() {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = std::min(m_saved.rlim_max, kFileSizeLimit);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        m_oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    }
    ~CFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        ::signal(SIGXFSZ, m_oldHandler);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

  private:
    rlimit m_saved{};
    sighandler_t m_oldHandler = SIG_DFL;
};

std::vector<fs::path> MustNotCrashInputs() {
    std::vector<fs::path> inputs;
    const fs::path folder = fs::path(QDX_TEST_DATA_DIR) / "must-not-crash";
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != "README.md")
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

class MustNotCrash : public ::testing::TestWithParam<fs::path> {};

TEST_P(MustNotCrash, ScanAndExtractStayInTheirFolder) {
    const fs::path input = GetParam();
    const auto inputSize = static_cast<uintmax_t>(fs::file_size(input));
    CFileSizeLimit limit;
    for (int optionSet = 0; optionSet < kScanExtractOptionSets; ++optionSet) {
        SCOPED_TRACE("option set " + std::to_string(optionSet));
        TempDir scratch;
        const fs::path copy = scratch.Path() / "in" / input.filename();
        fs::create_directories(copy.parent_path());
        fs::copy_file(input, copy);
        const fs::path out = scratch.Path() / "out";
        const fs::path work = scratch.Path() / "work";
        fs::create_directories(out);
        fs::create_directories(work);

        const CScanExtractResult result =
            RunScanAndExtract(copy.string(), out.string(), work.string(), optionSet);
        EXPECT_FALSE(result.bFileError) << "a write ran into the file size limit";
        EXPECT_LE(result.nWritten + result.nFailed, result.nOutputs);

        // Nothing but the three folders, nothing but plain output files in
        // the destination, none taking more disk than its input could make
        // (a BinHex run of 255 bytes from four characters is the most).
        for (const auto& entry : fs::directory_iterator(scratch.Path()))
            EXPECT_TRUE(entry.path() == out || entry.path() == work ||
                        entry.path() == copy.parent_path())
                << entry.path();
        EXPECT_TRUE(fs::is_empty(work)) << "a temporary file was left behind";
        for (const auto& entry : fs::directory_iterator(out)) {
            EXPECT_TRUE(entry.is_regular_file()) << entry.path();
            EXPECT_LE(DiskUse(entry.path()), inputSize * 64 + 65536) << entry.path();
        }
    }
}

std::string RowName(const ::testing::TestParamInfo<fs::path>& info) {
    std::string name = info.param.filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, MustNotCrash, ::testing::ValuesIn(MustNotCrashInputs()), RowName);
// The table starts empty in a fresh tree.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MustNotCrash);

}  // namespace
