/*
 * Checks ProcessInputFile through a Session that joins a prompting host, a catalogue, an input
 * list and the context over them, with hooks that count output-list refreshes and stream-extract
 * passes. The tests read the return as the number of records filed, with 0 for a file passed over
 * and -1 when a box is cancelled. They then look at the boxes asked, the beeps, the listed input
 * files and the input list. Cases cover duplicates, batch mode, files with nothing found, folders,
 * links, pipes and Esc during a scan.
 */
#include "app/InputFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/InputList.h"
#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/SortInfo.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = QDX_FIXTURES_DIR "/scan/";
// The exact duplicate box text, including its CRLF line break.
const std::string kDuplicateText = "Duplicate file!\r\nThis file has already been processed.";

// A host that remembers its prompts and gives the answer set.
class CPromptHost : public CHeadlessHost {
  public:
    // Records every prompt and answers with m_bOk, so a test can see each box and choose OK or
    // Cancel.
    bool AskOkCancel(std::string_view text) override {
        m_aPrompts.emplace_back(text);
        return m_bOk;
    }
    std::vector<std::string> m_aPrompts;
    bool m_bOk = true;
};

// Everything input processing works on, with hooks that count their calls.
struct Session {
    // Members are built in declaration order, so host and inputs exist before catalogue and
    // context take them. Besides counting, the refresh hook calls FinalPass on the catalogue.
    Session() : catalogue(&host), context(catalogue, host, inputs) {
        context.m_onRefreshOutputList = [this] {
            ++refreshes;
            catalogue.FinalPass();
        };
        context.m_onStreamExtractPass = [this] { ++streamPasses; };
    }
    int Process(const std::string& path) { return ProcessInputFile(path, false, context); }
    // Total records over every catalogue entry, for example 2 after the two-part fixture, even
    // when the same path is then offered again.
    int Records() const {
        int count = 0;
        for (int i = 0; i < catalogue.GetSize(); ++i) count += catalogue.GetAt(i)->GetSize();
        return count;
    }

    CPromptHost host;
    MyCObArray catalogue;
    CInputList inputs;
    CInputContext context;
    int refreshes = 0;
    int streamPasses = 0;
};

std::string CopyFixture(const TempDir& dir, const std::string& fixture, const std::string& as) {
    return dir.Write(as, ReadWholeFile(kFixtures + fixture));
}

// The whole file is read, so m_llScanned equals its size, and with auto-monitor on the input stays
// monitored. One refresh and one stream pass follow, with no box or beep.
TEST(InputFileTest, FileIsScannedListedAndSettled) {
    TempDir dir;
    const std::string path = CopyFixture(dir, "uu-two-parts.txt", "news.txt");
    Session s;
    s.context.m_bAutoMonitor = true;
    EXPECT_EQ(s.Process(path), 2);
    ASSERT_EQ(s.catalogue.GetSize(), 1);
    EXPECT_EQ(s.catalogue.GetAt(0)->m_nStatus, STATUS_COMPLETE);
    EXPECT_EQ(s.catalogue.InputFiles(), std::vector<std::string>{path});
    ASSERT_EQ(s.inputs.GetSize(), 1);
    EXPECT_EQ(s.inputs.GetAt(0).m_strPath, path);
    EXPECT_EQ(s.inputs.GetAt(0).m_llScanned, static_cast<int64_t>(fs::file_size(path)));
    EXPECT_TRUE(s.inputs.GetAt(0).IsMonitored());
    EXPECT_EQ(s.host.StatusText(), "Ready");
    EXPECT_EQ(s.refreshes, 1);
    EXPECT_EQ(s.streamPasses, 1);
    EXPECT_TRUE(s.host.m_aPrompts.empty());
    EXPECT_EQ(s.host.BeepCount(), 0);
}

TEST(InputFileTest, WithoutARefreshHookTheCatalogueIsStillSettled) {
    Session s;
    s.context.m_onRefreshOutputList = nullptr;
    s.context.m_onStreamExtractPass = nullptr;
    EXPECT_EQ(s.Process(kFixtures + "uu-two-parts.txt"), 2);
    EXPECT_EQ(s.catalogue.GetAt(0)->m_nStatus, STATUS_COMPLETE);
    // Auto-monitor is not switched on in this test, and the input is not monitored.
    EXPECT_FALSE(s.inputs.GetAt(0).IsMonitored());
}

// Both answers are tried on a second offer of the same path. The duplicate box is asked once with
// one beep, OK returns 0 and Cancel returns -1, and either way no record, input or refresh is
// added.
TEST(InputFileTest, SecondProcessingOfAPathIsRefused) {
    for (bool ok : {true, false}) {
        Session s;
        s.host.m_bOk = ok;
        const std::string path = kFixtures + "uu-two-parts.txt";
        ASSERT_EQ(s.Process(path), 2);
        EXPECT_EQ(s.Process(path), ok ? 0 : -1);
        EXPECT_EQ(s.host.m_aPrompts, std::vector<std::string>{kDuplicateText});
        EXPECT_EQ(s.host.BeepCount(), 1);
        EXPECT_EQ(s.Records(), 2);
        EXPECT_EQ(s.inputs.GetSize(), 1);
        EXPECT_EQ(s.refreshes, 1);
    }
}

// In batch mode the duplicate still beeps, but no box is asked and 0 comes back even though the
// answer set is Cancel.
TEST(InputFileTest, DuplicateInBatchIsPassedWithoutABox) {
    Session s;
    const std::string path = kFixtures + "uu-two-parts.txt";
    ASSERT_EQ(s.Process(path), 2);
    s.host.SetBatch(true);
    s.host.m_bOk = false;
    EXPECT_EQ(s.Process(path), 0);
    EXPECT_TRUE(s.host.m_aPrompts.empty());
    EXPECT_EQ(s.host.BeepCount(), 1);
}

// Path comparison keeps case, so NOTE.txt is a second input, not a duplicate.
TEST(InputFileTest, PathsDifferingInCaseAreDifferentFiles) {
    TempDir dir;
    const std::string lower = CopyFixture(dir, "uu-single-article.txt", "note.txt");
    const std::string upper = CopyFixture(dir, "uu-single-article.txt", "NOTE.txt");
    Session s;
    EXPECT_EQ(s.Process(lower), 1);
    EXPECT_EQ(s.Process(upper), 1);  // the same article again: filed as a copy
    EXPECT_TRUE(s.host.m_aPrompts.empty());
    EXPECT_EQ(s.inputs.GetSize(), 2);
}

// A file with nothing found is named in the box by its file name only and is kept nowhere, so a
// later offer of it is judged afresh.
TEST(InputFileTest, NothingFoundIsReportedAndForgotten) {
    TempDir dir;
    const std::string path = dir.Write("plain.txt", "Just a few words.\nNothing encoded here.\n");
    Session s;
    EXPECT_EQ(s.Process(path), 0);
    const std::string nothing = "No recognized encoded data or messages found in plain.txt";
    EXPECT_EQ(s.host.m_aPrompts, std::vector<std::string>{nothing});
    EXPECT_TRUE(s.catalogue.InputFiles().empty());
    EXPECT_TRUE(s.inputs.IsEmpty());
    EXPECT_EQ(s.refreshes, 0);
    EXPECT_EQ(s.streamPasses, 0);

    // Given again: the same box, not the duplicate one; Cancel gives -1.
    s.host.m_bOk = false;
    EXPECT_EQ(s.Process(path), -1);
    EXPECT_EQ(s.host.m_aPrompts, (std::vector<std::string>{nothing, nothing}));
    EXPECT_TRUE(s.catalogue.InputFiles().empty());

    // In batch: no box, 0, and still forgotten.
    s.host.SetBatch(true);
    EXPECT_EQ(s.Process(path), 0);
    EXPECT_EQ(s.host.m_aPrompts.size(), 2u);
    // One beep for each nothing-found offer, batch included: three so far.
    EXPECT_EQ(s.host.BeepCount(), 3);
    EXPECT_TRUE(s.catalogue.InputFiles().empty());

    // Once it holds an article it is taken.
    dir.Write("plain.txt", ReadWholeFile(kFixtures + "uu-single-article.txt"));
    EXPECT_EQ(s.Process(path), 1);
}

TEST(InputFileTest, MissingPathIsPassedSilently) {
    TempDir dir;
    Session s;
    EXPECT_EQ(s.Process((dir.Path() / "absent.txt").string()), 0);
    EXPECT_EQ(s.Process(""), 0);
    EXPECT_TRUE(s.host.m_aPrompts.empty());
    EXPECT_EQ(s.host.BeepCount(), 0);
    EXPECT_TRUE(s.catalogue.InputFiles().empty());
}

TEST(InputFileTest, FolderGivesItsFilesOneLevelDeep) {
    TempDir dir;
    // Links resolve to canonical paths; the folder's own path is one.
    ASSERT_EQ(fs::canonical(dir.Path()), dir.Path());
    const fs::path folder = dir.Path() / "inbox";
    fs::create_directories(folder / "sub");
    const std::string first = CopyFixture(dir, "uu-two-parts.txt", "inbox/first.txt");
    const std::string second = CopyFixture(dir, "uu-single-article.txt", "inbox/second.txt");
    const std::string hidden = CopyFixture(dir, "uu-three-articles.txt", "inbox/.hidden");
    CopyFixture(dir, "uu-two-parts-quoted.txt", "inbox/sub/deeper.txt");
    dir.Write("inbox/empty.txt", "nothing to see\n");
    // Another way to the first file, a link to the subfolder and a pipe: the
    // pipe must not be opened (it would wait for a writer forever).
    fs::create_symlink(first, folder / "link-to-first");
    fs::create_directory_symlink(folder / "sub", folder / "link-to-sub");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);

    Session s;
    ASSERT_EQ(s.Process(second), 1);  // a duplicate inside the folder
    s.host.m_bOk = false;             // any box would cancel
    // The expected 2 come from first.txt and the 3 from .hidden. second.txt and the link to
    // first.txt are duplicates, empty.txt finds nothing, sub is one level too deep and the pipe is
    // skipped. All of this happens with no box or beep, although any box would cancel.
    EXPECT_EQ(s.Process(folder.string() + "/"), 2 + 3);
    EXPECT_TRUE(s.host.m_aPrompts.empty());
    EXPECT_EQ(s.host.BeepCount(), 0);
    EXPECT_FALSE(s.host.IsBatch());

    std::vector<std::string> listed = s.catalogue.InputFiles();
    // second.txt stays first because it was processed before the folder. The folder's order is not
    // fixed, so the rest is sorted, which puts ".hidden" before "first.txt" in byte order.
    std::sort(listed.begin() + 1, listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{second, hidden, first}));
    // The three inputs are second, first and .hidden; empty.txt is not kept.
    EXPECT_EQ(s.inputs.GetSize(), 3);
    EXPECT_EQ(s.inputs.Find(folder.string() + "/sub/deeper.txt"), -1);
}

TEST(InputFileTest, FolderEndsAtAnAbort) {
    TempDir dir;
    const fs::path folder = dir.Path() / "inbox";
    fs::create_directories(folder);
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        CopyFixture(dir, "uu-two-parts.txt", std::string("inbox/") + name);
    Session s;
    // Esc during the first file's scan, once: a file processed after it
    // would be scanned in full.
    bool pressed = false;
    s.host.m_onPump = [&] {
        if (!pressed) s.host.SetAbort(true);
        pressed = true;
        return true;
    };
    // The abort ends the whole folder, not only the first file: 0 is returned and nothing is
    // filed.
    EXPECT_EQ(s.Process(folder.string()), 0);
    EXPECT_EQ(s.catalogue.InputFiles().size(), 0u);
    EXPECT_TRUE(s.host.m_aPrompts.empty());
}

TEST(InputFileTest, SymbolicLinkStandsForItsTarget) {
    TempDir dir;
    const std::string target = CopyFixture(dir, "uu-two-parts.txt", "target.txt");
    const fs::path link = dir.Path() / "link.txt";
    fs::create_symlink(target, link);
    Session s;
    EXPECT_EQ(s.Process(link.string()), 2);
    // The link is replaced by the canonical target path, so offering that path next counts as a
    // duplicate.
    EXPECT_EQ(s.catalogue.InputFiles(), std::vector<std::string>{fs::canonical(target).string()});
    EXPECT_EQ(s.inputs.GetAt(0).m_strPath, fs::canonical(target).string());
    EXPECT_EQ(s.Process(fs::canonical(target).string()), 0);
    EXPECT_EQ(s.host.m_aPrompts, std::vector<std::string>{kDuplicateText});
}

TEST(InputFileTest, LinkToAFolderGivesTheFolderFiles) {
    TempDir dir;
    fs::create_directories(dir.Path() / "inbox");
    CopyFixture(dir, "uu-single-article.txt", "inbox/one.txt");
    fs::create_directory_symlink(dir.Path() / "inbox", dir.Path() / "shortcut");
    Session s;
    EXPECT_EQ(s.Process((dir.Path() / "shortcut").string()), 1);
    ASSERT_EQ(s.inputs.GetSize(), 1);
    EXPECT_EQ(fs::path(s.inputs.GetAt(0).m_strPath).filename(), "one.txt");
}

TEST(InputFileTest, DanglingLinkIsProcessedAsItself) {
    TempDir dir;
    const fs::path link = dir.Path() / "gone.lnk";
    fs::create_symlink(dir.Path() / "no-such-file", link);
    Session s;
    // A dangling link cannot be opened and is reported as nothing found, under the link's own
    // name.
    EXPECT_EQ(s.Process(link.string()), 0);
    EXPECT_EQ(s.host.m_aPrompts,
              std::vector<std::string>{"No recognized encoded data or messages found in gone.lnk"});
    EXPECT_TRUE(s.catalogue.InputFiles().empty());

    // A loop of links ends the same way.
    fs::create_symlink(dir.Path() / "loop-b", dir.Path() / "loop-a");
    fs::create_symlink(dir.Path() / "loop-a", dir.Path() / "loop-b");
    EXPECT_EQ(s.Process((dir.Path() / "loop-a").string()), 0);
    EXPECT_EQ(s.host.m_aPrompts.size(), 2u);
}

TEST(InputFileTest, PipeGivenDirectlyIsNotRead) {
    TempDir dir;
    const fs::path pipe = dir.Path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Session s;
    // A pipe given by name is not read and is reported as nothing found, under its own name.
    EXPECT_EQ(s.Process(pipe.string()), 0);
    EXPECT_EQ(s.host.m_aPrompts,
              std::vector<std::string>{"No recognized encoded data or messages found in pipe"});
}

TEST(InputFileTest, EscDuringTheScanKeepsTheEndOfTheLastPart) {
    TempDir dir;
    const std::string path = CopyFixture(dir, "uu-three-articles.txt", "big.txt");
    const std::string text = ReadWholeFile(path);
    // The first UU file (split over the first two articles) ends with the
    // "end" line of the second; the long third article follows.
    const size_t endLine = text.find("\nend\n");
    ASSERT_NE(endLine, std::string::npos);
    // Five is the length of "\nend\n", so partEnd is the offset just past the newline after "end".
    const int64_t partEnd = static_cast<int64_t>(endLine + 5);

    Session s;
    s.context.m_bAutoMonitor = true;
    // Esc once the scan is well inside the third article.
    s.host.m_onPump = [&] {
        // The scan is aborted once Progress reaches 25, which the comment above places inside the
        // third article.
        if (s.host.Progress() >= 25) s.host.SetAbort(true);
        return true;
    };
    // The two parts of the first file are kept, and m_llScanned stops at the end of that last part
    // rather than at the file's end. The input is not monitored despite auto-monitor, and the
    // refresh runs but the stream pass does not.
    EXPECT_EQ(s.Process(path), 2);
    ASSERT_EQ(s.inputs.GetSize(), 1);
    EXPECT_EQ(s.inputs.GetAt(0).m_llScanned, partEnd);
    EXPECT_LT(partEnd, static_cast<int64_t>(text.size()));
    EXPECT_FALSE(s.inputs.GetAt(0).IsMonitored());
    EXPECT_EQ(s.refreshes, 1);
    EXPECT_EQ(s.streamPasses, 0);
    EXPECT_TRUE(s.host.m_aPrompts.empty());
}

TEST(InputFileTest, EscBeforeAnythingWasFiledForgetsQuietly) {
    Session s;
    s.host.m_onPump = [&] {
        s.host.SetAbort(true);
        return true;
    };
    // The scan is aborted at the first pump, before any record was filed: 0 comes back with no
    // box, no beep and no input file kept.
    EXPECT_EQ(s.Process(kFixtures + "uu-three-articles.txt"), 0);
    EXPECT_TRUE(s.host.m_aPrompts.empty());
    EXPECT_EQ(s.host.BeepCount(), 0);
    EXPECT_TRUE(s.catalogue.InputFiles().empty());
    // The abort flag is cleared before the next scan.
    s.host.m_onPump = nullptr;
    EXPECT_EQ(s.Process(kFixtures + "uu-three-articles.txt"), 3);
}

TEST(InputFileTest, SortedInputListInsertsInOrder) {
    TempDir dir;
    Session s;
    s.context.m_bSortFiles = true;
    // With m_bSortFiles the list ignores case and gives a, b, C, where byte order would put C.txt
    // first.
    for (const char* name : {"b.txt", "C.txt", "a.txt"})
        ASSERT_EQ(s.Process(CopyFixture(dir, "uu-single-article.txt", name)), 1);
    const std::string base = dir.Path().string() + "/";
    EXPECT_EQ(s.inputs.GetAt(0).m_strPath, base + "a.txt");
    EXPECT_EQ(s.inputs.GetAt(1).m_strPath, base + "b.txt");
    EXPECT_EQ(s.inputs.GetAt(2).m_strPath, base + "C.txt");
}

}  // namespace
