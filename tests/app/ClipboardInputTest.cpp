/*
 * Tests how pasted text and whole files are added to one scratch file in the work folder, which is
 * listed as a single input row named "Clipboard" and scanned into the catalogue. Each test gets a
 * fresh temporary folder and a headless host. The host records the log, beeps, file errors and the
 * path of the scratch file. A catalogue and an input list are tied to the host by one context.
 * Pastes go through AppendClipboardText and files through AppendFileToClipboardInput, both with
 * the work folder. The tests check file bytes, scanned counts and refresh calls, and that failures
 * leave the inputs, catalogue and work folder as they were.
 */
#include "app/ClipboardInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/InputFile.h"
#include "app/InputList.h"
#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/SortInfo.h"
#include "core/extract/Extractor.h"
#include "core/io/TempFiles.h"
#include "support/TempDir.h"

namespace {

// The trailing slash lets tests add a fixture name straight onto this string.
const std::string kClipboard = QDX_FIXTURES_DIR "/clipboard/";
const std::string kArticle = QDX_FIXTURES_DIR "/e2e/uu-single.txt";
// The log is searched for this exact text, so it must match the logged message character for
// character.
const char kRestoring[] =
    "Unusually long lines detected. Attemping to restore missing End Of Lines.";
// Expected only when the warning box is shown, which the prose test shows is not the case in batch
// mode.
const char kNothingFound[] = "No recognized encoded data or messages found in Clipboard";

class ClipboardInputTest : public ::testing::Test {
  protected:
    // Paste writes the scratch file into this folder, and FilesInWork iterates it, which would
    // throw if the folder did not exist.
    void SetUp() override { std::filesystem::create_directories(Work()); }
    // The prose test installs a hook that captures a local variable by reference; clearing it here
    // keeps that hook from outliving the test.
    void TearDown() override { SetTempFileCreatedHook(nullptr); }

    std::string Work() const { return (dir.Path() / "work").string(); }
    // Every paste in a test uses the same folder and context, so later pastes find and append to
    // the scratch file the host already records.
    bool Paste(const std::string& text) { return AppendClipboardText(text, Work(), context); }
    // The host's record of the scratch file; it is empty before the first useful paste and after a
    // failure or removal.
    const std::string& File() const { return host.ClipboardFile(); }
    bool LogHas(const std::string& text) const {
        return host.LogText().find(text) != std::string::npos;
    }
    // Counts entries, so a result of 0 shows no temporary file was left behind.
    size_t FilesInWork() const {
        size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Work())) ++n;
        return n;
    }
    // Extracts the catalogue's only output into out and returns its bytes.
    std::string ExtractOnlyOutput() {
        // EXPECT rather than ASSERT is used because gtest's ASSERT needs a void function. The
        // early return then keeps GetAt(0) off an empty catalogue.
        EXPECT_EQ(catalogue.GetSize(), 1);
        if (catalogue.GetSize() != 1) return {};
        const std::string out = (dir.Path() / "out").string();
        std::filesystem::create_directories(out);
        CExtractOptions options;
        options.strWorkingDir = Work();
        CExtractor extractor(catalogue, host, options);
        // The decision and merge flag are passed by pointer in the request, so these locals must
        // live until ExtractOutputFile returns.
        int decision = OVERWRITE_ALL;
        bool merge = false;
        ExtractRequest request;
        request.pNode = catalogue.GetAt(0);
        request.strDestination = out;
        request.pOverwriteDecision = &decision;
        request.pMerge = &merge;
        extractor.ExtractOutputFile(request);
        // Reads the path the extractor reports rather than building a name inside out.
        return ReadWholeFile(extractor.OutputPath());
    }

    // Members are built in declaration order, and context refers to catalogue, host and inputs, so
    // it must stay declared after them.
    TempDir dir;
    CHeadlessHost host;
    MyCObArray catalogue{&host};
    CInputList inputs;
    CInputContext context{catalogue, host, inputs};
};

TEST_F(ClipboardInputTest, SameArticleTwiceGivesOneRowAndTheSecondPasteAppendsAndRescans) {
    const std::string article = ReadWholeFile(kArticle);
    ASSERT_FALSE(article.empty());
    int refreshes = 0;
    context.m_onRefreshOutputList = [&] {
        ++refreshes;
        catalogue.FinalPass();
    };

    ASSERT_TRUE(Paste(article));
    ASSERT_FALSE(File().empty());
    EXPECT_EQ(std::filesystem::path(File()).parent_path(), Work());
    // Each paste is stored with "\r\n" added, so a 1000-byte article gives a 1002-byte file and a
    // scanned count of 1002.
    EXPECT_EQ(ReadWholeFile(File()), article + "\r\n");
    ASSERT_EQ(inputs.GetSize(), 1);
    EXPECT_EQ(inputs.GetAt(0).m_strPath, "Clipboard");
    EXPECT_EQ(inputs.GetAt(0).m_llScanned, static_cast<int64_t>(article.size() + 2));
    // The catalogue knows the scratch file's real path, while the input row shows only the label
    // "Clipboard".
    EXPECT_EQ(catalogue.InputFiles(), std::vector<std::string>{File()});
    EXPECT_EQ(refreshes, 1);

    // The second paste appends to the same file instead of making a new one, keeps one row, and
    // triggers a second rescan.
    ASSERT_TRUE(Paste(article));
    const std::string twice = article + "\r\n" + article + "\r\n";
    EXPECT_EQ(ReadWholeFile(File()), twice);
    ASSERT_EQ(inputs.GetSize(), 1);
    EXPECT_EQ(inputs.GetAt(0).m_llScanned, static_cast<int64_t>(twice.size()));
    EXPECT_EQ(catalogue.InputFiles(), std::vector<std::string>{File()});
    EXPECT_EQ(refreshes, 2);
    // The second copy was read: its part is on file, as the first one's is.
    MyCObArray::CPartLocation first;
    MyCObArray::CPartLocation second;
    // For a 1000-byte article, offset 500 falls in the first copy and 1000 + 2 + 500 = 1502 falls
    // in the second copy, past the first copy and its line end.
    EXPECT_TRUE(catalogue.FindPartAt(File(), static_cast<int64_t>(article.size()) / 2, &first));
    EXPECT_TRUE(catalogue.FindPartAt(
        File(), static_cast<int64_t>(article.size() + 2 + article.size() / 2), &second));

    // Text without anything in it, pasted to a file that holds something,
    // stays in the file; nothing else happens.
    ASSERT_TRUE(Paste("Thanks for the picture."));
    EXPECT_EQ(ReadWholeFile(File()), twice + "Thanks for the picture.\r\n");
    EXPECT_EQ(inputs.GetAt(0).m_llScanned, static_cast<int64_t>(twice.size()));
    EXPECT_EQ(refreshes, 2);
    EXPECT_EQ(host.BeepCount(), 0);
    EXPECT_FALSE(LogHas(kNothingFound));
}

// Both fixtures encode the same original with their line ends removed. The log must show the
// restore attempt, and extraction must give back the exact original bytes.
TEST_F(ClipboardInputTest, JoinedLinesAreRestoredLoggedAndDecodeExactly) {
    const std::string original = ReadWholeFile(kClipboard + "originals/random-data-file.bin");
    for (const char* fixture : {"random-uu-joined.txt", "random-b64-joined.txt"}) {
        SCOPED_TRACE(fixture);
        ASSERT_TRUE(Paste(ReadWholeFile(kClipboard + fixture)));
        EXPECT_TRUE(LogHas(kRestoring));
        ASSERT_EQ(inputs.GetSize(), 1);
        // EXPECT_TRUE on == keeps a failure message short instead of printing two binary files.
        EXPECT_TRUE(ExtractOnlyOutput() == original) << "the bytes differ";
        // The next fixture starts from nothing.
        catalogue.Clear();
        inputs.Clear();
        std::filesystem::remove(File());
        // Forgetting the removed file makes the next paste create a new one. A recorded path whose
        // folder is missing is a file error, as the error test shows.
        host.SetClipboardFile({});
    }
}

// A first paste with nothing encoded in it makes a temporary file, then deletes it. It records no
// scratch file and beeps once in both modes.
TEST_F(ClipboardInputTest, FirstPasteOfProseWarnsAndRemovesTheFile) {
    for (const bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "batch" : "window");
        host.SetBatch(batch);
        std::string made;
        // The hook captures the path of the file that was made, so the test can check that this
        // exact file is gone.
        SetTempFileCreatedHook([&made](const std::string& path) { made = path; });
        // Later searches start at this offset, so the second round cannot match the first round's
        // warning.
        const size_t logBefore = host.LogText().size();
        const int beepsBefore = host.BeepCount();

        ASSERT_TRUE(Paste("Dear all,\nthe meeting moves to Tuesday.\n"));
        EXPECT_FALSE(made.empty());
        EXPECT_FALSE(std::filesystem::exists(made));
        EXPECT_TRUE(File().empty());
        EXPECT_EQ(FilesInWork(), 0u);
        EXPECT_EQ(inputs.GetSize(), 0);
        EXPECT_TRUE(catalogue.InputFiles().empty());
        EXPECT_EQ(host.BeepCount(), beepsBefore + 1);
        // The warning box (which a headless host writes to the log) is
        // not shown in batch mode.
        EXPECT_EQ(host.LogText().find(kNothingFound, logBefore) != std::string::npos, !batch);
    }
}

// Two failure paths are covered. In one, the working folder sits below a plain file. In the other,
// the recorded scratch file's folder does not exist. Each must return false, raise exactly one
// file error, clear the recorded file and add nothing.
TEST_F(ClipboardInputTest, FileErrorsAreReportedAndChangeNothing) {
    const std::string notAFolder = dir.Write("plain-file", "x");
    const struct {
        const char* name;
        std::string workingFolder;
        std::string clipboardFile;  // the file made by an earlier paste
    } cases[] = {
        {"working folder that cannot take files", notAFolder + "/sub", ""},
        {"Clipboard file whose folder went away", Work(),
         (dir.Path() / "gone" / "~QDX1.TMP").string()},
    };
    // The article holds real encoded data, so each failure comes from the file system and not from
    // the content.
    const std::string article = ReadWholeFile(kArticle);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.SetClipboardFile(c.clipboardFile);
        const int errorsBefore = host.FileErrorCount();
        EXPECT_FALSE(AppendClipboardText(article, c.workingFolder, context));
        EXPECT_EQ(host.FileErrorCount(), errorsBefore + 1);
        EXPECT_TRUE(File().empty());
        EXPECT_EQ(inputs.GetSize(), 0);
        EXPECT_EQ(catalogue.GetSize(), 0);
        EXPECT_TRUE(catalogue.InputFiles().empty());
        EXPECT_EQ(FilesInWork(), 0u);
    }
    // Reported file errors also reach the log under this heading.
    EXPECT_TRUE(LogHas("File Error"));
}

// Each appended file is preceded by "\n\n", the first one too, and each one here adds one
// catalogue entry.
TEST_F(ClipboardInputTest, DecodedFilesJoinAfterTwoLineFeedsAndAreScanned) {
    const std::string first = kArticle;
    const std::string second = kClipboard + "picture-article.txt";
    const std::string firstBytes = ReadWholeFile(first);
    const std::string secondBytes = ReadWholeFile(second);
    ASSERT_FALSE(firstBytes.empty());
    ASSERT_FALSE(secondBytes.empty());

    // The first file makes the Clipboard file.
    ASSERT_TRUE(AppendFileToClipboardInput(first, Work(), context));
    ASSERT_FALSE(File().empty());
    EXPECT_EQ(ReadWholeFile(File()), "\n\n" + firstBytes);
    ASSERT_EQ(inputs.GetSize(), 1);
    EXPECT_EQ(inputs.GetAt(0).m_strPath, "Clipboard");
    EXPECT_EQ(catalogue.GetSize(), 1);

    ASSERT_TRUE(AppendFileToClipboardInput(second, Work(), context));
    // The scanned count covers every byte: 2 + first + 2 + second.
    const std::string both = "\n\n" + firstBytes + "\n\n" + secondBytes;
    EXPECT_EQ(ReadWholeFile(File()), both);
    EXPECT_EQ(inputs.GetAt(0).m_llScanned, static_cast<int64_t>(both.size()));
    EXPECT_EQ(catalogue.GetSize(), 2);
    EXPECT_EQ(catalogue.InputFiles(), std::vector<std::string>{File()});

    // A file that cannot be read is reported and adds nothing.
    const int errorsBefore = host.FileErrorCount();
    // A missing file returns false and raises one file error. The scratch file, the catalogue and
    // the beep count stay as they were.
    EXPECT_FALSE(AppendFileToClipboardInput((dir.Path() / "gone.txt").string(), Work(), context));
    EXPECT_EQ(host.FileErrorCount(), errorsBefore + 1);
    EXPECT_EQ(ReadWholeFile(File()), both);
    EXPECT_EQ(catalogue.GetSize(), 2);
    EXPECT_EQ(host.BeepCount(), 0);
}

}  // namespace
