// The scanner's records for real encoders' output of every encoding with a
// begin, header or data shape of its own: XX, MIME and headerless Base64,
// BinHex, BNews, and yEnc in one and in several parts. The expected values
// were worked out from each fixture's layout by make-encoded-fixtures.py
// (see encoded-records.txt beside it), not taken from a scan.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/PartSink.h"
#include "core/catalogue/SortInfo.h"
#include "core/scan/Scanner.h"
#include "support/CollectingSink.h"
#include "support/TempDir.h"

namespace {

const std::string kFixtures = QDX_FIXTURES_DIR "/scan/";

// What the section declares; -1 where it declares nothing.
struct Declared {
    int64_t llFileSize = 0;
    int64_t llPartBegin = -1;
    int64_t llPartEnd = -1;
    int nPartSize = 0;
    int nLineLength = 0;
    uint32_t nCrc32 = 0;
    int nYencPart = -1;  // "part=" of the yEnc header
};

struct ExpectedRecord {
    const char* fixture;  // under fixtures/scan/
    int nStartLine;
    int64_t llStartPos;
    int nEndLine;
    int64_t llEndPos;
    int nEncoding;
    const char* name;
    const char* subject;
    int nPart;
    int nTotal;
    int nStarts;
    int nEnds;
    Declared declared;
};

// In scan order per fixture.
const ExpectedRecord kRecords[] = {
    {"xx-article.txt", 6, 130, 97, 5672, ENC_XX, "payload.bin", "payload.bin", 1, 1, 1, 1, {}},
    // Two articles: the begin line in the first, the end line in the second.
    // The first part ends before the next article's header lines; the
    // second starts at its first data line and has no start marker.
    {"xx-two-parts.txt", 11, 178, 212, 12599, ENC_XX, "split.bin", "split.bin", 1, 2, 1, 0, {}},
    {"xx-two-parts.txt", 223, 12777, 291, 16917, ENC_XX, "", "split.bin", 2, 2, 0, 1, {}},
    {"base64-mime.txt",
     12,
     390,
     89,
     5892,
     ENC_BASE64,
     "payload.bin",
     "payload.bin",
     -1,
     -1,
     1,
     1,
     {}},
    {"base64-plain.txt", 6, 124, 76, 5531, ENC_BASE64, "", "", -1, -1, 1, 1, {}},
    // Without a pad the body ends at the blank line after its short last
    // line: the record ends before that blank line.
    {"base64-unpadded.txt", 6, 121, 76, 5524, ENC_BASE64, "", "", -1, -1, 1, 1, {}},
    {"base64-mime-unpadded.txt",
     12,
     384,
     89,
     5879,
     ENC_BASE64,
     "even.bin",
     "even.bin",
     -1,
     -1,
     1,
     1,
     {}},
    {"base64-begin.txt",
     6,
     124,
     96,
     5583,
     ENC_BASE64,
     "payload.bin",
     "payload.bin",
     1,
     -1,
     1,
     1,
     {}},
    {"binhex-article.txt",
     6,
     124,
     92,
     5673,
     ENC_BINHEX,
     "payload.bin",
     "payload.bin",
     1,
     -1,
     1,
     1,
     {}},
    // Under a subject with a counter, the subject line opens the record and
    // stays its start.
    {"binhex-counter.txt",
     3,
     64,
     92,
     5679,
     ENC_BINHEX,
     "payload.bin",
     "payload.bin",
     1,
     1,
     1,
     1,
     {}},
    {"bnews-article.txt",
     6,
     124,
     23,
     4285,
     ENC_BNEWS,
     "payload.bin",
     "payload.bin",
     -1,
     -1,
     1,
     1,
     {0, -1, -1, 4000, 0, 0}},
    {"yenc-no-total.txt",
     6,
     127,
     213,
     26678,
     ENC_YENC,
     "sized.bin",
     "sized.bin",
     1,
     3,
     2,
     1,
     {52000, 1, 25600, 25600, 128, 0xa376a539, 1}},
    {"yenc-no-total.txt",
     220,
     26806,
     427,
     53323,
     ENC_YENC,
     "sized.bin",
     "sized.bin",
     2,
     3,
     2,
     1,
     {52000, 25601, 51200, 25600, 128, 0x5576a4bd, 2}},
    // The last part: "=ypart" ends at the size, so the sizes give no total;
    // its trailer's part number becomes the total.
    {"yenc-no-total.txt",
     434,
     53451,
     443,
     54412,
     ENC_YENC,
     "sized.bin",
     "sized.bin",
     3,
     3,
     2,
     1,
     {52000, 51201, 52000, 800, 128, 0x9e7707fe, 3}},
    // No "part=": one part of one, and no yEnc part number.
    {"../yenc/yenc-single.txt",
     3,
     29,
     52,
     6279,
     ENC_YENC,
     "single.bin",
     "single.bin",
     1,
     1,
     2,
     1,
     {5000, -1, -1, 5000, 128, 0x48096ba8}},
    // Data lines of 700 bytes are read in pieces that share one line number
    // (values printed by make-long-lines.js).
    {"yenc-long-lines.txt",
     3,
     27,
     13,
     6215,
     ENC_YENC,
     "long.bin",
     "long.bin",
     1,
     1,
     2,
     1,
     {6000, -1, -1, 6000, 700, 0x7041b4a7, -1}},
    // The articles' subjects carry the counters too; the records start at
    // the "=ybegin" lines all the same.
    {"../yenc/yenc-multi.txt",
     3,
     28,
     28,
     3031,
     ENC_YENC,
     "multi.bin",
     "multi.bin",
     1,
     3,
     2,
     1,
     {7000, 1, 2334, 2334, 128, 0xc8f112f0, 1}},
    {"../yenc/yenc-multi.txt",
     32,
     3061,
     56,
     6017,
     ENC_YENC,
     "multi.bin",
     "multi.bin",
     2,
     3,
     2,
     1,
     {7000, 2335, 4668, 2334, 128, 0xed8f8f01, 2}},
    // pcrc32= is recorded, not the crc32= of the whole file after it.
    {"../yenc/yenc-multi.txt",
     60,
     6047,
     84,
     9020,
     ENC_YENC,
     "multi.bin",
     "multi.bin",
     3,
     3,
     2,
     1,
     {7000, 4669, 7000, 2332, 128, 0xa914d729, 3}},
};

TEST(ScannerEncodedSectionsTest, RecordsOfRealEncodersAreExact) {
    std::map<std::string, std::vector<const ExpectedRecord*>> byFixture;
    for (const auto& e : kRecords) byFixture[e.fixture].push_back(&e);

    for (const auto& [fixture, expected] : byFixture) {
        SCOPED_TRACE(fixture);
        const std::string path = kFixtures + fixture;
        const std::string text = ReadWholeFile(path);
        ASSERT_FALSE(text.empty());
        const auto lines = LineOffsets(text);
        CollectingSink sink;
        CHeadlessHost host;
        CScanOptions options;
        const int count = ScanInputFile(path, sink, &host, options);
        ASSERT_EQ(count, static_cast<int>(expected.size()));
        ASSERT_EQ(sink.parts.size(), expected.size());

        for (size_t i = 0; i < expected.size(); ++i) {
            const ExpectedRecord& e = *expected[i];
            const CFInfo& p = *sink.parts[i];
            SCOPED_TRACE("record " + std::to_string(i + 1));
            EXPECT_EQ(p.InputFile(), path);
            EXPECT_EQ(p.m_nStartLine, e.nStartLine);
            EXPECT_EQ(p.m_llStartPos, e.llStartPos);
            EXPECT_EQ(p.m_nEndLine, e.nEndLine);
            EXPECT_EQ(p.m_llEndPos, e.llEndPos);
            // The offsets are where those lines start (and end): the sum of
            // the raw lengths of all lines before them.
            EXPECT_EQ(e.llStartPos, lines[static_cast<size_t>(e.nStartLine)]);
            EXPECT_EQ(e.llEndPos, e.nEndLine + 1 < static_cast<int>(lines.size())
                                      ? lines[static_cast<size_t>(e.nEndLine + 1)]
                                      : static_cast<int64_t>(text.size()));
            EXPECT_EQ(p.m_nEncoding, e.nEncoding);
            EXPECT_EQ(p.m_strFileName, e.name);
            EXPECT_EQ(p.m_strSubject, e.subject);
            EXPECT_EQ(p.m_nPart, e.nPart);
            EXPECT_EQ(p.m_nTotal, e.nTotal);
            EXPECT_EQ(p.m_nStarts, e.nStarts);
            EXPECT_EQ(p.m_nEnds, e.nEnds);
            EXPECT_EQ(p.m_nIndent, 0);
            EXPECT_EQ(p.Declared().nPartSize, e.declared.nPartSize);
            if (e.nEncoding == ENC_YENC) {
                EXPECT_EQ(p.Declared().llFileSize, e.declared.llFileSize);
                EXPECT_EQ(p.Declared().llPartBegin, e.declared.llPartBegin);
                EXPECT_EQ(p.Declared().llPartEnd, e.declared.llPartEnd);
                EXPECT_EQ(p.Declared().nLineLength, e.declared.nLineLength);
                EXPECT_EQ(p.Declared().nCrc32, e.declared.nCrc32);
                EXPECT_EQ(p.Declared().nYencPart, e.declared.nYencPart);
            }
        }
    }
}

// A file scanned in two runs, the second resuming where the first stopped
// (as the monitor does for a growing file), gives the records of one run
// when the stop falls between two parts.
TEST(ScannerEncodedSectionsTest, ResumedScanGivesTheSameRecords) {
    for (const char* fixture : {"yenc-no-total.txt", "../yenc/yenc-multi.txt"}) {
        SCOPED_TRACE(fixture);
        const std::string path = kFixtures + fixture;
        CollectingSink whole;
        CHeadlessHost host;
        CScanOptions options;
        ScanInputFile(path, whole, &host, options);
        ASSERT_EQ(whole.parts.size(), 3u);

        for (size_t split = 1; split < whole.parts.size(); ++split) {
            const CFInfo& before = *whole.parts[split - 1];
            CScanRange first;
            first.llStopOffset = before.m_llEndPos;
            CollectingSink sink;
            ScanInputFile(path, sink, &host, options, &first);
            EXPECT_EQ(first.llResumeOffset, before.m_llEndPos);
            EXPECT_EQ(first.nResumeLine, before.m_nEndLine);
            CScanRange second;
            second.llResumeOffset = first.llResumeOffset;
            second.nResumeLine = first.nResumeLine + 1;
            ScanInputFile(path, sink, &host, options, &second);
            ASSERT_EQ(sink.parts.size(), whole.parts.size()) << "split after part " << split;
            for (size_t i = 0; i < sink.parts.size(); ++i) {
                const CFInfo& a = *whole.parts[i];
                const CFInfo& b = *sink.parts[i];
                EXPECT_EQ(b.m_nStartLine, a.m_nStartLine) << i;
                EXPECT_EQ(b.m_llStartPos, a.m_llStartPos) << i;
                EXPECT_EQ(b.m_nEndLine, a.m_nEndLine) << i;
                EXPECT_EQ(b.m_llEndPos, a.m_llEndPos) << i;
                EXPECT_EQ(b.m_nPart, a.m_nPart) << i;
                EXPECT_EQ(b.m_nTotal, a.m_nTotal) << i;
                EXPECT_EQ(b.Declared().nCrc32, a.Declared().nCrc32) << i;
                EXPECT_EQ(b.m_strFileName, a.m_strFileName) << i;
            }
        }
    }
}

std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 40);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The same inputs with CR LF line ends give the same records; only the
// offsets, which count the CRs, move.
TEST(ScannerEncodedSectionsTest, CrLfTwinsGiveTheSameRecordsAtTheirOwnOffsets) {
    std::map<std::string, std::vector<const ExpectedRecord*>> byFixture;
    for (const auto& e : kRecords)
        if (std::string(e.fixture).rfind("../yenc/", 0) != 0)  // written with CR LF already
            byFixture[e.fixture].push_back(&e);
    TempDir dir;
    for (const auto& [fixture, expected] : byFixture) {
        SCOPED_TRACE(fixture);
        const std::string text = WithCrLf(ReadWholeFile(kFixtures + fixture));
        const std::string path = dir.Write("crlf.txt", text);
        const auto lines = LineOffsets(text);
        CollectingSink sink;
        CHeadlessHost host;
        CScanOptions options;
        ScanInputFile(path, sink, &host, options);
        ASSERT_EQ(sink.parts.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const ExpectedRecord& e = *expected[i];
            const CFInfo& p = *sink.parts[i];
            SCOPED_TRACE("record " + std::to_string(i + 1));
            EXPECT_EQ(p.m_nStartLine, e.nStartLine);
            EXPECT_EQ(p.m_llStartPos, lines[static_cast<size_t>(e.nStartLine)]);
            EXPECT_EQ(p.m_nEndLine, e.nEndLine);
            EXPECT_EQ(p.m_llEndPos, lines[static_cast<size_t>(e.nEndLine + 1)]);
            EXPECT_EQ(p.m_nEncoding, e.nEncoding);
            EXPECT_EQ(p.m_strFileName, e.name);
            EXPECT_EQ(p.m_nPart, e.nPart);
            EXPECT_EQ(p.m_nTotal, e.nTotal);
            EXPECT_EQ(p.m_nStarts, e.nStarts);
            EXPECT_EQ(p.m_nEnds, e.nEnds);
        }
    }
}

std::string Quoted(const std::string& text) {
    std::string out = "> ";
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\n' && i + 1 < text.size()) out += "> ";
    }
    return out;
}

// The same inputs quoted by a reply ("> " before every line) are found with
// indentation detection on, with the same lines and a prefix of 2. Two
// kinds are left out: a quoted BinHex data line walks its ":" into the
// prefix ("> :" is three bytes against the two of the lines around it), so
// that line keeps its quote and the name is not read from it; and a line
// longer than one read comes in pieces, of which only the first carries the
// prefix, so the prefix never runs five lines.
TEST(ScannerEncodedSectionsTest, QuotedTwinsGiveTheSameRecordsWithTheirPrefix) {
    std::map<std::string, std::vector<const ExpectedRecord*>> byFixture;
    for (const auto& e : kRecords)
        if (e.nEncoding != ENC_BINHEX && std::string(e.fixture) != "yenc-long-lines.txt")
            byFixture[e.fixture].push_back(&e);
    TempDir dir;
    for (const auto& [fixture, expected] : byFixture) {
        SCOPED_TRACE(fixture);
        const std::string text = Quoted(ReadWholeFile(kFixtures + fixture));
        const std::string path = dir.Write("quoted.txt", text);
        const auto lines = LineOffsets(text);
        CollectingSink sink;
        CHeadlessHost host;
        CScanOptions options;
        options.bAutoIndentDetect = true;
        ScanInputFile(path, sink, &host, options);
        ASSERT_EQ(sink.parts.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const ExpectedRecord& e = *expected[i];
            const CFInfo& p = *sink.parts[i];
            SCOPED_TRACE("record " + std::to_string(i + 1));
            EXPECT_EQ(p.m_nIndent, 2);
            EXPECT_EQ(p.m_nStartLine, e.nStartLine);
            EXPECT_EQ(p.m_llStartPos, lines[static_cast<size_t>(e.nStartLine)]);
            EXPECT_EQ(p.m_nEndLine, e.nEndLine);
            EXPECT_EQ(p.m_nEncoding, e.nEncoding);
            EXPECT_EQ(p.m_strFileName, e.name);
            EXPECT_EQ(p.m_nPart, e.nPart);
            EXPECT_EQ(p.m_nTotal, e.nTotal);
        }
    }
}

// The parts of a posting, filed into the catalogue, make one output file in
// part order, with all its parts found: the numbers and totals the scanner
// read from yEnc sizes and subject counters agree.
TEST(ScannerEncodedSectionsTest, PartsOfOnePostingMakeOneCompleteOutput) {
    const struct {
        const char* fixture;
        const char* name;
        int nParts;
    } postings[] = {
        {"yenc-no-total.txt", "sized.bin", 3},
        {"../yenc/yenc-multi.txt", "multi.bin", 3},
        {"xx-two-parts.txt", "split.bin", 2},
    };
    for (const auto& posting : postings) {
        SCOPED_TRACE(posting.fixture);
        CHeadlessHost host;
        MyCObArray catalogue(&host);
        CScanOptions options;
        const std::string path = kFixtures + posting.fixture;
        catalogue.AddInputFile(path);
        ASSERT_EQ(ScanInputFile(path, catalogue, &host, options), posting.nParts);
        catalogue.FinalPass();
        ASSERT_EQ(catalogue.GetSize(), 1);
        const CSortInfo& node = *catalogue.GetAt(0);
        ASSERT_EQ(node.GetSize(), posting.nParts);
        for (int i = 0; i < posting.nParts; ++i) EXPECT_EQ(node.GetAt(i)->m_nPart, i + 1);
        EXPECT_EQ(node.m_nExpected, posting.nParts);
        EXPECT_EQ(node.m_nFound, posting.nParts);
        EXPECT_EQ(node.m_nStatus, STATUS_COMPLETE);
        EXPECT_EQ(node.Names(), std::vector<std::string>{posting.name});
    }
}

}  // namespace
