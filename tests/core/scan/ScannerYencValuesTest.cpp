// The values of the yEnc keyword lines as the scanner files them, and the
// same lines as the yEnc checks read them: one reading for both. A number
// is the digits right after "="; a blank or a sign make it "not given", on
// the scanner's side as on the checks'; a value too large for its field
// stops at the field's limit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/HeadlessHost.h"
#include "core/catalogue/FInfo.h"
#include "core/decode/YencChecks.h"
#include "core/decode/YencKeywords.h"
#include "core/extract/YencPartFacts.h"
#include "core/scan/Scanner.h"
#include "support/CollectingSink.h"
#include "support/TempDir.h"

namespace {

struct YencValuesRow {
    const char* label;
    const char* begin;  // the "=ybegin" line
    const char* part;   // the "=ypart" line, or empty
    const char* end;    // the "=yend" line
    // What the filed record holds.
    int nPart;
    int nTotal;
    int nYencPart;
    int nYencTotal;
    int nLineLength;
    int64_t llFileSize;
    int64_t llPartBegin;
    int64_t llPartEnd;
    int nPartSize;
};

const YencValuesRow kRows[] = {
    {"values as encoders write them", "=ybegin part=2 total=3 line=128 size=300 name=f.bin",
     "=ypart begin=101 end=200", "=yend size=100 part=2 pcrc32=0000abcd", 2, 3, 2, 3, 128, 300, 101,
     200, 100},
    {"a blank after = gives no number", "=ybegin part= 2 total= 3 line= 128 size= 300 name=f.bin",
     "", "=yend size= 100 part= 2 pcrc32=0000abcd", 1, 1, -1, -1, 0, 0, -1, -1, 0},
    {"a sign gives no number", "=ybegin part=+2 total=-3 line=+128 size=+300 name=f.bin", "",
     "=yend size=-100 part=+2 pcrc32=0000abcd", 1, 1, -1, -1, 0, 0, -1, -1, 0},
    {"part offsets with a sign or blank are not given",
     "=ybegin part=2 total=3 line=128 size=300 name=f.bin", "=ypart begin=-101 end= 200",
     "=yend size=100 part=2 pcrc32=0000abcd", 2, 3, 2, 3, 128, 300, -1, -1, 100},
    {"counters beyond the int range stop at its limit",
     "=ybegin part=99999999999 total=99999999999 line=128 size=300 name=f.bin",
     "=ypart begin=1 end=99999999999999999999", "=yend size=100 part=99999999999 pcrc32=0000abcd",
     2147483647, 2147483647, 2147483647, 2147483647, 128, 300, 1, INT64_MAX, 100},
    {"a size beyond the int range stops at its limit in the trailer",
     "=ybegin line=128 size=99999999999 name=f.bin", "", "=yend size=99999999999 pcrc32=0000abcd",
     1, 1, -1, -1, 128, 99999999999, -1, -1, 2147483647},
};

TEST(ScannerYencValuesTest, ScannerAndChecksReadTheLinesAlike) {
    TempDir dir;
    for (const YencValuesRow& row : kRows) {
        SCOPED_TRACE(row.label);
        std::string text = std::string(row.begin) + "\n";
        if (*row.part) text += std::string(row.part) + "\n";
        text += "abcdefghijklmnopqrstuvwxyz\n" + std::string(row.end) + "\n";
        const std::string path = dir.Write("values.txt", text);
        CollectingSink sink;
        CHeadlessHost host;
        CScanOptions options;
        ScanInputFile(path, sink, &host, options);
        ASSERT_EQ(sink.parts.size(), 1u);
        const CFInfo& r = *sink.parts[0];
        EXPECT_EQ(r.m_nPart, row.nPart);
        EXPECT_EQ(r.m_nTotal, row.nTotal);
        EXPECT_EQ(r.Declared().nYencPart, row.nYencPart);
        EXPECT_EQ(r.Declared().nYencTotal, row.nYencTotal);
        EXPECT_EQ(r.Declared().nLineLength, row.nLineLength);
        EXPECT_EQ(r.Declared().llFileSize, row.llFileSize);
        EXPECT_EQ(r.Declared().llPartBegin, row.llPartBegin);
        EXPECT_EQ(r.Declared().llPartEnd, row.llPartEnd);
        EXPECT_EQ(r.Declared().nPartSize, row.nPartSize);
        EXPECT_EQ(r.Declared().nCrc32, 0xabcdu);

        // The record says what the keyword readers say of the same lines.
        const CYencBegin begin = ParseYencBegin(row.begin);
        EXPECT_EQ(r.Declared().nYencPart, begin.m_nPart);
        EXPECT_EQ(r.Declared().nYencTotal, begin.m_nTotal);
        EXPECT_EQ(r.Declared().llFileSize, begin.m_llSize);
        const CYencPart part = ParseYencPart(row.part);
        EXPECT_EQ(r.Declared().llPartBegin, part.m_llBegin);
        EXPECT_EQ(r.Declared().llPartEnd, part.m_llEnd);

        // And the checks, handed the record and the trailer, read the same.
        const CYencPartFacts facts = MakeYencPartFacts(r, row.end, 0);
        const int64_t trailerSize = facts.m_end.m_llSize;
        EXPECT_EQ(facts.m_nPartSize,
                  trailerSize < 0 ? 0 : std::min<int64_t>(trailerSize, INT32_MAX));
        if (facts.m_end.m_nPart != -1) {
            EXPECT_EQ(facts.m_nYencPart, facts.m_end.m_nPart);
        } else {
            EXPECT_EQ(facts.m_nYencPart, begin.m_nPart);
        }
        EXPECT_EQ(facts.m_nRecordedCrc, facts.m_end.RecordedCrc());
    }
}

}  // namespace
