/*
 * Each test runs ScanInputFile over a fixture or generated file and checks what it produced: the
 * records filed into a CollectingSink, the text logged through CHeadlessHost, and, when a
 * CScanRange is passed, the resume position written back into it. Record positions are checked
 * both as line numbers and as byte offsets, the offsets taken from LineOffsets of the same file.
 * Switches in CScanOptions (indent detection, sorted order, MIME text) change which lines open
 * records. A stop offset lets a scan run in two calls, the second starting where the first left
 * off.
 */
#include "core/scan/Scanner.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/HeadlessHost.h"
#include "core/catalogue/PartSink.h"
#include "support/CollectingSink.h"
#include "support/TempDir.h"

namespace {

// Fixture files for these tests; QDX_FIXTURES_DIR comes from the build.
const std::string kFixtures = QDX_FIXTURES_DIR "/scan/";

// Keeps the count, the sink and the host in one heap object, so the filed parts and the host's log
// outlive the call in Scan.
struct ScanResult {
    int count = 0;
    CollectingSink sink;
    CHeadlessHost host;
};

// Options are taken by value, so the scanner's writes to them never reach the caller's copy. The
// range may be null; when it is given, the scanner reads its stop and resume fields and writes the
// resume point back.
std::unique_ptr<ScanResult> Scan(const std::string& path, CScanOptions options = {},
                                 CScanRange* range = nullptr) {
    auto r = std::make_unique<ScanResult>();
    r->count = ScanInputFile(path, r->sink, &r->host, options, range);
    return r;
}

TEST(ScannerTest, TwoUUArticlesGiveTwoPartsWithExactPositions) {
    const std::string path = kFixtures + "uu-two-parts.txt";
    const auto lines = LineOffsets(ReadWholeFile(path));
    auto r = Scan(path);
    ASSERT_EQ(r->count, 2);
    ASSERT_EQ(r->sink.parts.size(), 2u);
    const CFInfo& p1 = *r->sink.parts[0];
    const CFInfo& p2 = *r->sink.parts[1];

    EXPECT_EQ(p1.m_nEncoding, ENC_UU);
    EXPECT_EQ(p1.m_nPart, 1);
    EXPECT_EQ(p1.m_nTotal, 2);
    EXPECT_EQ(p1.m_strSubject, "payload.bin");
    EXPECT_EQ(p1.m_strFileName, "payload.bin");
    EXPECT_EQ(p1.m_nStartLine, 6);  // the begin line
    EXPECT_EQ(p1.m_llStartPos, lines[6]);
    EXPECT_EQ(p1.m_nStarts, 1);
    EXPECT_EQ(p1.m_nEnds, 0);
    // Two header lines in a row inside the data end it before the first.
    EXPECT_EQ(p1.m_nEndLine, 47);
    EXPECT_EQ(p1.m_llEndPos, lines[48]);

    EXPECT_EQ(p2.m_nEncoding, ENC_UU);
    EXPECT_EQ(p2.m_nPart, 2);
    EXPECT_EQ(p2.m_nTotal, 2);
    EXPECT_EQ(p2.m_strSubject, "payload.bin");
    EXPECT_EQ(p2.m_nStartLine, 50);  // the subject line
    EXPECT_EQ(p2.m_llStartPos, lines[50]);
    EXPECT_EQ(p2.m_nEnds, 1);
    EXPECT_EQ(p2.m_nEndLine, 103);  // the "end" line is the part's last
    EXPECT_EQ(p2.m_llEndPos, lines[104]);
    EXPECT_EQ(p1.InputFile(), path);
    // A scan without errors logs only its opening line.
    EXPECT_EQ(r->host.LogText(), "Processing file " + path + "...\r\n");
}

// The CRLF copy has the same lines with one extra byte each, so line numbers must match while
// offsets are checked against the CRLF file's own table.
TEST(ScannerTest, CrLfTwinGivesTheSameRecordsWithItsOwnOffsets) {
    auto lf = Scan(kFixtures + "uu-two-parts.txt");
    const std::string crlfPath = kFixtures + "uu-two-parts-crlf.txt";
    const auto lines = LineOffsets(ReadWholeFile(crlfPath));
    auto crlf = Scan(crlfPath);
    ASSERT_EQ(lf->sink.parts.size(), crlf->sink.parts.size());
    for (size_t i = 0; i < lf->sink.parts.size(); ++i) {
        const CFInfo& a = *lf->sink.parts[i];
        const CFInfo& b = *crlf->sink.parts[i];
        EXPECT_EQ(a.m_nStartLine, b.m_nStartLine);
        EXPECT_EQ(a.m_nEndLine, b.m_nEndLine);
        EXPECT_EQ(a.m_nPart, b.m_nPart);
        EXPECT_EQ(a.m_nEncoding, b.m_nEncoding);
        EXPECT_EQ(a.m_strFileName, b.m_strFileName);
        EXPECT_EQ(b.m_llStartPos, lines[static_cast<size_t>(b.m_nStartLine)]);
    }
}

TEST(ScannerTest, QuotedMessageIsFoundWithItsIndentation) {
    CScanOptions options;
    options.bAutoIndentDetect = true;
    auto r = Scan(kFixtures + "uu-two-parts-quoted.txt", options);
    ASSERT_EQ(r->sink.parts.size(), 2u);
    for (const auto& p : r->sink.parts) {
        EXPECT_EQ(p->m_nEncoding, ENC_UU);
        EXPECT_EQ(p->m_nIndent, 2);
    }
    EXPECT_EQ(r->sink.parts[1]->m_nEnds, 1);
}

// With bAssumeSorted, no record takes its count from a subject, so every record keeps the total of
// -1.
TEST(ScannerTest, SortedOrderSwitchMakesSubjectsOpenNoRecords) {
    CScanOptions options;
    options.bAssumeSorted = true;
    auto r = Scan(kFixtures + "uu-two-parts.txt", options);
    ASSERT_FALSE(r->sink.parts.empty());
    // The begin line still opens the first part; the second has no start of
    // its own and is found by its data lines.
    for (const auto& p : r->sink.parts) EXPECT_EQ(p->m_nTotal, -1);
}

TEST(ScannerTest, StopOffsetEndsBeforeTheLineThatCrossesIt) {
    const std::string path = kFixtures + "uu-two-parts.txt";
    const auto lines = LineOffsets(ReadWholeFile(path));
    CScanRange range;
    range.llStopOffset = lines[60] + 3;  // inside line 60
    auto r = Scan(path, {}, &range);
    EXPECT_EQ(range.llResumeOffset, lines[60]);
    EXPECT_EQ(range.nResumeLine, 59);
    ASSERT_EQ(r->sink.parts.size(), 2u) << "the open part is filed at the run end";

    // Resuming there finds the rest: the end line of the second part.
    CScanRange resume;
    resume.llResumeOffset = range.llResumeOffset;
    // The resume line is the one read next, hence 59 + 1. The two spaces in the expected log text
    // are the scanner's exact output.
    resume.nResumeLine = range.nResumeLine + 1;
    auto rest = Scan(path, {}, &resume);
    EXPECT_EQ(rest->host.LogText(), "Continue processing  " + path + "...\r\n");
    ASSERT_FALSE(rest->sink.parts.empty());
    EXPECT_EQ(rest->sink.parts.back()->m_nEndLine, 103);
    // A run with no stop offset leaves the resume offset at the end of the file.
    EXPECT_EQ(resume.llResumeOffset, static_cast<int64_t>(ReadWholeFile(path).size()));
}

TEST(ScannerTest, AbortKeepsEarlierPartsAndDropsTheOpenOne) {
    const std::string path = kFixtures + "uu-three-articles.txt";
    CollectingSink sink;
    CHeadlessHost host;
    CScanOptions options;
    // The pump after line 256 falls inside the third article's data.
    host.m_onPump = [&host]() {
        // The first pump is let through; from a later pump past 30 percent, abort is set. The two
        // parts already filed are kept and the third, still open, is not filed.
        if (host.PumpCount() > 1 && host.Progress() > 30) host.SetAbort(true);
        return true;
    };
    int count = ScanInputFile(path, sink, &host, options);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(sink.parts.size(), 2u);
    EXPECT_EQ(sink.parts[1]->m_nPart, 2);
    EXPECT_EQ(host.StatusText(), "Operation Aborted!");
}

TEST(ScannerTest, SubjectWithinTenLinesReusesTheRecordAndBareOneOfOneIsDropped) {
    TempDir dir;
    // (1/1) then, 4 lines on, another counter: the record is reused.
    auto reused = Scan(dir.Write("a.txt",
                                 "Subject: first.zip (1/1)\n\nhello\n\n"
                                 "Subject: second.zip (1/3)\n\nno data here\n"));
    ASSERT_EQ(reused->sink.parts.size(), 1u);
    EXPECT_EQ(reused->sink.parts[0]->m_strSubject, "second.zip");
    EXPECT_EQ(reused->sink.parts[0]->m_nTotal, 3);
    EXPECT_EQ(reused->sink.parts[0]->m_nStartLine, 5);

    // Ten or more lines on, the bare 1-of-1 record is deleted, not filed.
    std::string text = "Subject: first.zip (1/1)\n";
    for (int i = 0; i < 12; ++i) text += "plain words\n";
    text += "Subject: second.zip (2/3)\n";
    auto dropped = Scan(dir.Write("b.txt", text));
    ASSERT_EQ(dropped->sink.parts.size(), 1u);
    EXPECT_EQ(dropped->sink.parts[0]->m_strSubject, "second.zip");
}

// A missing path, an empty file and a directory all give zero records, with no failure raised to
// the test.
TEST(ScannerTest, MissingAndEmptyInputsScanAsEmpty) {
    TempDir dir;
    EXPECT_EQ(Scan((dir.Path() / "missing.txt").string())->count, 0);
    EXPECT_EQ(Scan(dir.Write("empty.txt", ""))->count, 0);
    auto folder = Scan(dir.Path().string());
    EXPECT_EQ(folder->count, 0);
}

// Random bytes, with and without line structure, through every handler: no
// crash, and every record lies inside the file.
TEST(ScannerTest, RandomBytesNeverCrashAndRecordsStayInsideTheFile) {
    // A fixed seed makes every round the same on each run.
    std::mt19937 rng(99);
    const std::vector<std::string> seeds = {"Subject: a.zip (1/2)\n",
                                            "begin 644 x.bin\n",
                                            "end\n",
                                            "=ybegin line=128 size=10 name=a\n",
                                            "=yend size=10 crc32=00000000\n",
                                            "(This file must be converted with BinHex 4.0)\n",
                                            "<<BPST Size=100 File=[a]!BPST>>\n",
                                            "Content-Type: multipart/mixed; boundary=\"b\"\n",
                                            "--b\n",
                                            "Content-Transfer-Encoding: base64\n",
                                            "X-Face: abc\n",
                                            "section 1/2\n",
                                            "Article 12\n",
                                            "M" + std::string(60, 'A') + "\n",
                                            std::string(76, 'Q') + "\n",
                                            "\n"};
    TempDir dir;
    for (int round = 0; round < 60; ++round) {
        std::string text;
        // Target lengths run from 200 to 4199 bytes. About one chunk in three is a seed line; the
        // rest are up to 699 random bytes, so a text can exceed its target by at most one chunk.
        const size_t n = 200 + rng() % 4000;
        while (text.size() < n) {
            if (rng() % 3 == 0) {
                text += seeds[rng() % seeds.size()];
            } else {
                const size_t len = rng() % 700;
                for (size_t i = 0; i < len; ++i) text.push_back(static_cast<char>(rng() % 256));
            }
        }
        // Each text is scanned with indent detection off and on, and MIME text alternates by
        // round, so both switches meet the same bytes.
        for (bool indent : {false, true}) {
            CScanOptions options;
            options.bAutoIndentDetect = indent;
            options.bMimeText = round % 2 == 0;
            auto r = Scan(dir.Write("r.txt", text), options);
            for (const auto& p : r->sink.parts) {
                EXPECT_GE(p->m_llStartPos, 0);
                EXPECT_LE(p->m_llEndPos, static_cast<int64_t>(text.size()));
            }
        }
    }
}

}  // namespace
