// Monitor mode and stream extraction over a real catalogue: articles are
// appended to a watched file between ticks (the test is the clock), the
// window's refresh and stream pass run after each tick, and the stream
// folder is compared byte for byte with the original.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/InputFile.h"
#include "app/InputList.h"
#include "app/InputMonitor.h"
#include "app/OutputRows.h"
#include "app/StreamExtraction.h"
#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"
#include "core/extract/Extractor.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kE2e = QDX_FIXTURES_DIR "/e2e/";

std::string Article(int part) {
    return ReadWholeFile(kE2e + "uu-three-parts-" + std::to_string(part) + ".txt");
}

void Append(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text;
}

// The window's side of monitoring and streaming, without the window.
struct Session {
    explicit Session(const TempDir& dir)
        : catalogue(&host),
          context(catalogue, host, inputs),
          extractor(catalogue, host, options),
          monitor(context),
          streamDir((dir.Path() / "stream").string()) {
        fs::create_directories(streamDir);
        context.m_bAutoMonitor = true;
        context.m_onRefreshOutputList = [this] { Refresh(); };
        context.m_onStreamExtractPass = [this] { Pass(); };
    }
    void Refresh() { rows.Refresh(catalogue, false, false, streamOn); }
    void Pass() {
        if (streamOn) StreamExtractPass({rows, catalogue, extractor, host, streamDir, {}});
    }
    // What the window does on each timer tick.
    CMonitorTick Tick() {
        const CMonitorTick tick = monitor.Tick();
        if (tick.bCatalogueChanged) Refresh();
        Pass();
        return tick;
    }
    int PartsOf(int node) const { return catalogue.GetAt(node)->GetSize(); }
    std::string Streamed(const std::string& name) const {
        const fs::path path = fs::path(streamDir) / name;
        return fs::exists(path) ? ReadWholeFile(path) : std::string("(missing)");
    }

    CHeadlessHost host;
    MyCObArray catalogue;
    CInputList inputs;
    CInputContext context;
    CExtractOptions options;
    CExtractor extractor;
    CInputMonitor monitor;
    COutputRows rows;
    std::string streamDir;
    bool streamOn = true;
};

bool IsProperPrefix(const std::string& part, const std::string& whole) {
    return !part.empty() && part.size() < whole.size() && whole.compare(0, part.size(), part) == 0;
}

TEST(MonitorStreamTest, AppendedArticlesAreScannedWithinTwoTicksAndStreamedPartByPart) {
    TempDir dir;
    const std::string original = ReadWholeFile(kE2e + "originals/beta.bin");
    const std::string spool = dir.Write("spool.mbox", Article(1));
    Session s(dir);
    ASSERT_GT(ProcessInputFile(spool, false, s.context), 0);
    ASSERT_EQ(s.catalogue.GetSize(), 1);
    const std::string afterOne = s.Streamed("beta.bin");
    EXPECT_TRUE(IsProperPrefix(afterOne, original)) << afterOne.size();
    EXPECT_TRUE(s.catalogue.GetAt(0)->GetAt(0)->TestFlag(FLAG_INSTREAM));

    // Nothing new: a tick changes nothing.
    EXPECT_FALSE(s.Tick().bCatalogueChanged);

    // The writer appends two articles; the first tick sees a file that is
    // still growing and reads up to the start of the last article only.
    Append(spool, Article(2) + Article(3));
    EXPECT_TRUE(s.Tick().bCatalogueChanged);
    EXPECT_EQ(s.PartsOf(0), 2);
    EXPECT_EQ(s.catalogue.GetAt(0)->m_nStatus, STATUS_INCOMPLETE);
    const std::string afterTwo = s.Streamed("beta.bin");
    EXPECT_TRUE(IsProperPrefix(afterTwo, original));
    EXPECT_GT(afterTwo.size(), afterOne.size());

    // At rest on the next tick: the rest is read and the output written whole.
    EXPECT_TRUE(s.Tick().bCatalogueChanged);
    EXPECT_EQ(s.PartsOf(0), 3);
    EXPECT_EQ(s.catalogue.GetAt(0)->m_nStatus, STATUS_COMPLETE);
    EXPECT_EQ(s.Streamed("beta.bin"), original);
    EXPECT_EQ(s.inputs.GetAt(0).m_llScanned, static_cast<int64_t>(fs::file_size(spool)));
    const CSortInfo& node = *s.catalogue.GetAt(0);
    for (int k = 0; k < node.GetSize(); ++k) EXPECT_FALSE(node.GetAt(k)->TestFlag(FLAG_INSTREAM));

    // Written whole once: later ticks leave the file alone.
    fs::remove(fs::path(s.streamDir) / "beta.bin");
    s.Tick();
    EXPECT_EQ(s.Streamed("beta.bin"), "(missing)");
}

TEST(MonitorStreamTest, OneNewArticleWaitsForTheFileToRest) {
    TempDir dir;
    const std::string spool = dir.Write("spool.mbox", Article(1));
    Session s(dir);
    s.streamOn = false;
    ASSERT_GT(ProcessInputFile(spool, false, s.context), 0);
    Append(spool, Article(2));
    // Growing, and only one new "Subject:": it may be half written.
    EXPECT_FALSE(s.Tick().bCatalogueChanged);
    EXPECT_EQ(s.PartsOf(0), 1);
    EXPECT_TRUE(s.Tick().bCatalogueChanged);
    EXPECT_EQ(s.PartsOf(0), 2);
}

TEST(MonitorStreamTest, AGapStopsTheStreamUntilTheMissingPartComes) {
    TempDir dir;
    const std::string original = ReadWholeFile(kE2e + "originals/beta.bin");
    const std::string spool = dir.Write("spool.mbox", Article(1) + Article(3));
    Session s(dir);
    ASSERT_GT(ProcessInputFile(spool, false, s.context), 0);
    const std::string onlyFirst = s.Streamed("beta.bin");
    ASSERT_TRUE(IsProperPrefix(onlyFirst, original));

    // The same prefix as from the first article alone: part 3 was not
    // written where part 2 belongs.
    TempDir other;
    Session alone(other);
    ASSERT_GT(ProcessInputFile(other.Write("one.mbox", Article(1)), false, alone.context), 0);
    EXPECT_EQ(onlyFirst, alone.Streamed("beta.bin"));

    Append(spool, Article(2));
    s.Tick();
    s.Tick();
    EXPECT_EQ(s.catalogue.GetAt(0)->m_nStatus, STATUS_COMPLETE);
    EXPECT_EQ(s.Streamed("beta.bin"), original);
}

TEST(MonitorStreamTest, VanishedAndShrunkInputs) {
    TempDir dir;
    Session s(dir);
    s.streamOn = false;
    const std::string kept = dir.Write("kept.mbox", Article(1) + Article(2));
    const std::string gone = dir.Write("gone.mbox", ReadWholeFile(kE2e + "uu-single.txt"));
    const std::string emptied = dir.Write("emptied.mbox", ReadWholeFile(kE2e + "xx-single.txt"));
    for (const std::string& path : {kept, gone, emptied})
        ASSERT_GT(ProcessInputFile(path, false, s.context), 0);
    ASSERT_EQ(s.inputs.GetSize(), 3);
    ASSERT_EQ(s.catalogue.GetSize(), 3);

    fs::remove(gone);
    fs::resize_file(emptied, 0);
    // A file that shrank but still has bytes is left as it was scanned.
    fs::resize_file(kept, fs::file_size(kept) - 10);
    const CMonitorTick tick = s.Tick();
    EXPECT_TRUE(tick.bRowsRemoved);
    ASSERT_EQ(s.inputs.GetSize(), 1);
    EXPECT_EQ(s.inputs.GetAt(0).m_strPath, kept);
    ASSERT_EQ(s.catalogue.GetSize(), 1);
    EXPECT_EQ(s.PartsOf(0), 2);
    EXPECT_EQ(s.host.StatusText(), "Monitored file unexpectedly changed!");
    ASSERT_EQ(s.rows.GetSize(), 1);
    EXPECT_EQ(s.rows.GetAt(0).Name(), "beta.bin");
}

// Esc during a rescan: the host's pump sets the abort flag.
class CEscHost : public CHeadlessHost {
  public:
    bool PumpMessages() override {
        if (m_bPressEsc) SetAbort(true);
        return true;
    }
    bool m_bPressEsc = false;
};

TEST(MonitorStreamTest, AStoppedRescanEndsMonitoringOfThatInput) {
    TempDir dir;
    const std::string spool = dir.Write("spool.mbox", Article(1));
    CEscHost host;
    MyCObArray catalogue(&host);
    CInputList inputs;
    CInputContext context(catalogue, host, inputs);
    context.m_bAutoMonitor = true;
    CInputMonitor monitor(context);
    ASSERT_GT(ProcessInputFile(spool, false, context), 0);
    // Enough lines for the scanner to pump its messages on the way.
    std::string prose;
    for (int i = 0; i < 600; ++i) prose += "A line of the reader's own text.\n";
    Append(spool, Article(2) + prose);
    monitor.Tick();  // growing: waits for the file to rest
    host.m_bPressEsc = true;
    const CMonitorTick tick = monitor.Tick();
    EXPECT_TRUE(tick.bAborted);
    EXPECT_FALSE(inputs.GetAt(0).IsMonitored());
    EXPECT_LT(inputs.GetAt(0).m_llScanned, static_cast<int64_t>(fs::file_size(spool)));
}

TEST(MonitorStreamTest, UnmonitoredInputsAreNotWatched) {
    TempDir dir;
    const std::string spool = dir.Write("spool.mbox", Article(1));
    Session s(dir);
    s.streamOn = false;
    s.context.m_bAutoMonitor = false;
    ASSERT_GT(ProcessInputFile(spool, false, s.context), 0);
    Append(spool, Article(2) + Article(3));
    s.Tick();
    s.Tick();
    EXPECT_EQ(s.PartsOf(0), 1);
}

TEST(MonitorStreamTest, ExcludedOutputsWaitUntilStreamingIsSwitchedOff) {
    TempDir dir;
    Session s(dir);
    s.streamOn = false;
    for (const char* name : {"uu-single.txt", "xx-single.txt"})
        ASSERT_GT(ProcessInputFile(dir.Write(name, ReadWholeFile(kE2e + name)), false, s.context),
                  0);
    ASSERT_EQ(s.rows.GetSize(), 2);
    // Switched on with only the first row chosen for the files listed.
    s.streamOn = true;
    s.rows.GetAt(0).m_bSelected = true;
    const std::string chosen(s.rows.GetAt(0).Name());
    const std::string excluded(s.rows.GetAt(1).Name());
    ASSERT_TRUE(ScheduleListedOutputs(s.rows, s.catalogue, false));
    s.Refresh();
    s.Pass();
    EXPECT_EQ(s.Streamed(chosen), ReadWholeFile(kE2e + "originals/" + chosen));
    EXPECT_EQ(s.Streamed(excluded), "(missing)");

    // A later change of the excluded output does not bring it back...
    for (int i = 0; i < s.catalogue.GetSize(); ++i)
        s.catalogue.GetAt(i)->m_nStatus = STATUS_CHANGED;
    s.Refresh();
    s.Pass();
    EXPECT_EQ(s.Streamed(excluded), "(missing)");
    // ...until stream extraction is switched off and on again for it.
    EndStreamExtraction(s.rows, s.catalogue);
    ASSERT_TRUE(ScheduleListedOutputs(s.rows, s.catalogue, true));
    s.Refresh();
    s.Pass();
    EXPECT_EQ(s.Streamed(excluded), ReadWholeFile(kE2e + "originals/" + excluded));
}

TEST(MonitorStreamTest, ScanEndWhileWrittenFindsTheLastSubjectLine) {
    TempDir dir;
    const std::string padding(70000, 'x');  // pushes a subject across a read block
    struct Case {
        const char* what;
        std::string text;
        int64_t from;
        int64_t expected;
    };
    const std::string two = "Subject: a\nbody\nSubject: b\nhalf";
    const std::string straddling = padding + "\nSubject: a\n" + padding + "\nSubject: b\n";
    const Case cases[] = {
        {"two subjects", two, 0, static_cast<int64_t>(two.find("Subject: b"))},
        {"one subject only", "Subject: a\nbody\n", 0, -1},
        {"subjects before from do not count", two, 5, -1},
        {"not at a line start", "x Subject: a\nx Subject: b\n", 0, -1},
        {"across read blocks", straddling, 0, static_cast<int64_t>(straddling.rfind("Subject: b"))},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Write("file.txt", c.text);
        EXPECT_EQ(ScanEndWhileWritten(path, c.from, {}), c.expected) << c.what;
    }
    EXPECT_EQ(ScanEndWhileWritten((dir.Path() / "missing").string(), 0, {}), -1);
}

}  // namespace
