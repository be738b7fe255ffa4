// ExtractAll on several threads in one process, against the run on one:
// the log the host keeps, the counts and the files are the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/BatchCommands.h"
#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/extract/Extractor.h"
#include "core/scan/ScanOptions.h"
#include "core/scan/Scanner.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Every run below reads the same ten fixture inputs from under this root.
const fs::path kFixtureRoot = QDX_FIXTURES_DIR;

// The outcome of one run: the counts from ExtractAll, the log it produced with run-to-run
// differences masked, and each output file's contents keyed by file name, so two runs can be
// compared with ==.
struct CExtracted {
    CExtractAllResult result;
    std::string log;
    std::map<std::string, std::string> files;
};

// The log without what differs from run to run: the output folder and the
// numbers of temporary names.
std::string Comparable(std::string text, const std::string& folder) {
    // Each occurrence is replaced in place and the search resumes at the replacement. For example,
    // with folder "/t/one" the text "wrote /t/one/a.bin" becomes "wrote OUT/a.bin".
    for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
        text.replace(at, folder.size(), "OUT");
    // Temporary names carry a number that differs between runs, so "~QDX17.TMP" and "~QDX3.TMP"
    // both become "~QDXn.TMP".
    return std::regex_replace(text, std::regex("~QDX[0-9]+\\.TMP"), "~QDXn.TMP");
}

// Scans the fixtures into a fresh catalogue with its own headless host, extracts everything into
// folder with the given number of threads, and returns what came out.
CExtracted ExtractWithThreads(int threads, const fs::path& folder) {
    const std::vector<fs::path> inputs = {
        kFixtureRoot / "e2e" / "uu-single.txt",
        kFixtureRoot / "e2e" / "xx-single.txt",
        kFixtureRoot / "e2e" / "uu-three-parts-missing.txt",
        kFixtureRoot / "e2e" / "uu-three-parts-middle-forwarded.txt",
        kFixtureRoot / "e2e" / "bnews-single.txt",
        kFixtureRoot / "yenc" / "yenc-single-bad-crc.txt",
        kFixtureRoot / "yenc" / "yenc-multi.txt",
        kFixtureRoot / "binhex" / "binhex-data-larger.hqx",
        kFixtureRoot / "mail" / "several.mbox",
        kFixtureRoot / "mail" / "two-attachments.eml",
    };
    fs::create_directories(folder);
    // The working folder is folder plus "-work", so each run has its own working folder beside its
    // own output folder.
    const fs::path work = folder.string() + "-work";
    fs::create_directories(work);
    CHeadlessHost host;
    MyCObArray catalogue(&host);
    CScanOptions scanOptions;
    // Each input is added to the catalogue before it is scanned, and a scan that returns 0 fails
    // the test for that input.
    for (const fs::path& input : inputs) {
        catalogue.AddInputFile(input.string());
        EXPECT_GT(ScanInputFile(input.string(), catalogue, &host, scanOptions), 0) << input;
    }
    // Called once, after every input has been scanned and before the extractor is built on the
    // catalogue.
    catalogue.FinalPass();
    CExtractOptions options;
    options.bCommandLineExtraction = true;
    options.strWorkingDir = work.string();
    CExtractor extractor(catalogue, host, options);
    extractor.SetScanOptions(&scanOptions);
    // The host log already holds the scan's output. Its length is kept so that only the text
    // extraction appends afterwards is compared.
    const std::string scanLog = host.LogText();
    CExtractionThreads pool;
    pool.nThreads = threads;
    CExtracted extracted;
    extracted.result = ExtractAll(catalogue, extractor, host, folder.string(), false, pool);
    extracted.log = Comparable(host.LogText().substr(scanLog.size()), folder.string());
    // Only the top level of folder is read, each file in full, so a difference in any byte shows
    // up in the comparison.
    for (const auto& entry : fs::directory_iterator(folder))
        extracted.files[entry.path().filename().string()] = ReadWholeFile(entry.path());
    // The Clipboard file was used, and is the only file left in the
    // working folder.
    EXPECT_FALSE(host.ClipboardFile().empty());
    // The Clipboard file is removed first, so the emptiness check then shows that nothing else was
    // left in the working folder.
    if (!host.ClipboardFile().empty()) fs::remove(host.ClipboardFile());
    EXPECT_TRUE(fs::is_empty(work));
    return extracted;
}

// The one-thread run is the reference. It must write more than five files and fail at least one,
// so the comparison covers both outcomes; runs with 2 and 4 threads must then match it in every
// count, in the masked log and in the files.
TEST(ThreadedExtractAllTest, SeveralThreadsGiveTheOneThreadLogCountsAndFiles) {
    TempDir dir;
    const CExtracted one = ExtractWithThreads(1, dir.Path() / "one");
    ASSERT_GT(one.result.nWritten, 5);
    ASSERT_GT(one.result.nFailed, 0);
    for (const int threads : {2, 4}) {
        SCOPED_TRACE(threads);
        const CExtracted many = ExtractWithThreads(threads, dir.Path() / std::to_string(threads));
        EXPECT_EQ(many.result.nWritten, one.result.nWritten);
        EXPECT_EQ(many.result.nFailed, one.result.nFailed);
        EXPECT_EQ(many.result.nSkipped, one.result.nSkipped);
        EXPECT_EQ(many.result.llBytes, one.result.llBytes);
        EXPECT_EQ(many.log, one.log);
        EXPECT_TRUE(many.files == one.files);
    }
}

}  // namespace
