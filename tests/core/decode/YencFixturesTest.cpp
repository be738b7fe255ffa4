// Real encoder output (tests/fixtures/yenc, made by make_fixtures.js with
// the npm yencode package) through the keyword parsers, the line decoder and
// the end-of-part checks, handled line by line as the extraction does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catalogue/FInfo.h"
#include "core/decode/YencDecoder.h"
#include "core/decode/YencKernels.h"
#include "core/decode/YencKeywords.h"
#include "core/extract/YencPartFacts.h"
#include "core/io/BufFile.h"
#include "support/TempDir.h"

namespace {

const std::string kDir = QDX_FIXTURES_DIR "/yenc/";

struct Extraction {
    std::string decoded;
    std::vector<int> faults;  // one entry per "=yend"
    int lineBits = 0;         // every data line's result, or-ed
    bool closed = false;      // a trailer closed the whole file
};

// Copies the header's part, total, line length and size into the part's declared facts. A line= of
// zero or less is stored as 0, and that stored value is the line length DecodeYencLine receives
// for every data line of the part.
void TakeBegin(std::string_view line, CFInfo& part) {
    const CYencBegin b = ParseYencBegin(line);
    part.EditDeclared().nYencPart = b.m_nPart;
    part.EditDeclared().nYencTotal = b.m_nTotal;
    part.EditDeclared().nLineLength = b.m_nLine > 0 ? b.m_nLine : 0;
    part.EditDeclared().llFileSize = b.m_llSize;
}

// Walks the fixture line by line with decodeState 0 before any header, 1 inside a part and 2 after
// a trailer. A header is taken only outside a part, and data lines and trailers count only inside
// one. Each trailer appends exactly one fault value, so a three-part file yields three entries.
Extraction Extract(const std::string& fixture, bool strict) {
    TempDir dir;
    const std::string outPath = (dir.Path() / "out").string();
    CBufFile in, out;
    EXPECT_TRUE(in.Open(kDir + fixture, CFile::modeRead));
    EXPECT_TRUE(out.Open(outPath, CFile::modeCreate | CFile::modeWrite));
    Extraction run;
    CYencState state;
    CFInfo part;
    int decodeState = 0;
    int64_t partOffset = 0;
    char buf[514];
    int length = 0;
    while (in.ReadLine(buf, 512, &length)) {
        std::string_view line(buf, static_cast<size_t>(length));
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        const YencLineKind kind = ClassifyYencLine(line);
        if (kind == YencLineKind::kBegin && decodeState != 1) {
            // The part CRC restarts at every header. The file CRC restarts only at the first
            // header (state 0), so it runs across all parts of a multi-part file.
            state.ResetPartCrc();
            if (decodeState == 0) state.ResetFileCrc();
            decodeState = 1;
            TakeBegin(line, part);
            // Marks where this part's decoded bytes start. The size handed to MakeYencPartFacts is
            // then only what was written since the header.
            partOffset = out.GetPosition64();
        } else if (kind == YencLineKind::kEnd && decodeState == 1) {
            decodeState = 2;
            const CYencEnd end = ParseYencEnd(line);
            // A missing or negative size= is stored as 0.
            part.EditDeclared().nPartSize = static_cast<int>(end.m_llSize > 0 ? end.m_llSize : 0);
            // RecordedCrc gives pcrc32= when the trailer has it, else crc32=, else 0.
            part.EditDeclared().nCrc32 = end.RecordedCrc();
            const CYencPartFacts facts =
                MakeYencPartFacts(part, line, out.GetPosition64() - partOffset);
            run.faults.push_back(strict ? CheckYencPartStrict(facts, state)
                                        : CheckYencPartTolerant(facts, state));
            // Once any trailer closes the file, closed stays true for the rest of the run.
            run.closed = run.closed || ClosesYencFile(facts);
        } else if (kind == YencLineKind::kData && decodeState == 1) {
            // Warning bits from every data line are or-ed together, so one bad line is enough to
            // set a bit.
            run.lineBits |= DecodeYencLine(line.data(), line.size(), &out, &state,
                                           part.Declared().nLineLength, false, strict);
        }
    }
    out.Close();
    // The output is read back only after Close.
    run.decoded = ReadWholeFile(outPath);
    return run;
}

// kIntact means the bytes are equal to the original. kDamaged means the same size but different
// bytes. kOneByteMore means the original plus one byte. kShorter means fewer bytes than the
// original.
enum class Output { kIntact, kDamaged, kOneByteMore, kShorter };

// file is the input fixture and expected names the original (read from expected + ".expected").
// faults holds one value per trailer, in order.
struct FixtureCase {
    const char* file;
    const char* expected;
    bool strict;
    std::vector<int> faults;
    int lineBits;
    Output output;
};

// Short aliases keep the table rows readable.
constexpr int kSize = YENC_FAULT_SIZE;
constexpr int kFileCrc = YENC_FAULT_FILE_CRC;
constexpr int kPartCrc = YENC_FAULT_PART_CRC;

// Each fixture appears twice, once strict and once tolerant, so the two rule sets can be compared
// row by row.
const FixtureCase kCases[] = {
    {"yenc-single.txt", "yenc-single.txt", true, {0}, 0, Output::kIntact},
    {"yenc-single.txt", "yenc-single.txt", false, {0}, 0, Output::kIntact},
    {"yenc-multi.txt", "yenc-multi.txt", true, {0, 0, 0}, 0, Output::kIntact},
    {"yenc-multi.txt", "yenc-multi.txt", false, {0, 0, 0}, 0, Output::kIntact},
    {"yenc-single-bad-crc.txt", "yenc-single.txt", true, {kPartCrc}, 0, Output::kDamaged},
    {"yenc-single-bad-crc.txt", "yenc-single.txt", false, {kPartCrc}, 0, Output::kDamaged},
    // One byte too many: strict rules compare the size, tolerant ones do not.
    {"yenc-single-long-part.txt",
     "yenc-single.txt",
     true,
     {kSize | kPartCrc},
     0,
     Output::kOneByteMore},
    {"yenc-single-long-part.txt", "yenc-single.txt", false, {kPartCrc}, 0, Output::kOneByteMore},
    // The last trailer's crc32= is checked against the whole file (strict);
    // its pcrc32= still matches the part (tolerant).
    {"yenc-multi-bad-file-crc.txt", "yenc-multi.txt", true, {0, 0, kFileCrc}, 0, Output::kIntact},
    {"yenc-multi-bad-file-crc.txt", "yenc-multi.txt", false, {0, 0, 0}, 0, Output::kIntact},
    // A trailer without CRC records 0, which the data do not have.
    {"yenc-single-no-crc.txt", "yenc-single.txt", true, {kPartCrc}, 0, Output::kIntact},
    {"yenc-single-no-crc.txt", "yenc-single.txt", false, {kPartCrc}, 0, Output::kIntact},
    {"yenc-single-split-escape.txt",
     "yenc-single.txt",
     true,
     {kPartCrc},
     YENC_LINE_ESCAPE_AT_END,
     Output::kDamaged},
    {"yenc-single-split-escape.txt", "yenc-single.txt", false, {0}, 0, Output::kIntact},
    // A line longer than line=: strict rules read only line= characters.
    {"yenc-single-joined-lines.txt",
     "yenc-single.txt",
     true,
     {kSize | kPartCrc},
     YENC_LINE_LEFT_OVER,
     Output::kShorter},
    {"yenc-single-joined-lines.txt", "yenc-single.txt", false, {0}, 0, Output::kIntact},
};

// The parameter names a decoding kernel. SetUp forces it, or skips when it is not built. TearDown
// returns to "auto" so that later tests do not keep the forced kernel.
class YencFixturesTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (!ForceYencKernel(GetParam())) GTEST_SKIP() << GetParam() << " is not built in";
    }
    void TearDown() override { ForceYencKernel("auto"); }
};

// Every case runs under the current kernel, so each kernel must give the same faults, line bits
// and output.
TEST_P(YencFixturesTest, DecodesAndChecksEveryFixture) {
    for (const auto& c : kCases) {
        const std::string what = std::string(c.file) + (c.strict ? " strict" : " tolerant");
        const std::string original = ReadWholeFile(kDir + c.expected + ".expected");
        // Stops with the name when the original is missing or empty, since an empty original would
        // make the size checks meaningless.
        ASSERT_FALSE(original.empty()) << c.expected;
        const Extraction run = Extract(c.file, c.strict);
        EXPECT_EQ(run.faults, c.faults) << what;
        EXPECT_EQ(run.lineBits, c.lineBits) << what;
        switch (c.output) {
            case Output::kIntact:
                EXPECT_TRUE(run.decoded == original) << what;
                break;
            case Output::kDamaged:
                EXPECT_EQ(run.decoded.size(), original.size()) << what;
                EXPECT_FALSE(run.decoded == original) << what;
                break;
            case Output::kOneByteMore:
                // The extra byte is 'A' minus 42, that is 65 - 42 = 23, the value a yEnc data
                // character 'A' decodes to.
                EXPECT_TRUE(run.decoded == original + static_cast<char>('A' - 42)) << what;
                break;
            case Output::kShorter:
                EXPECT_LT(run.decoded.size(), original.size()) << what;
                break;
        }
    }
}

// The last trailer of a multi-part file closes the file; a single part's
// trailer without total= does not (the handling ends it as the last part).
TEST_P(YencFixturesTest, OnlyTheLastTrailerWithCrc32ClosesTheFile) {
    // The multi-part file's last trailer closes it; the single part, whose trailer has no total=,
    // does not.
    EXPECT_TRUE(Extract("yenc-multi.txt", true).closed);
    EXPECT_FALSE(Extract("yenc-single.txt", true).closed);
}

// Kernels not built into this binary are skipped in SetUp rather than failed.
INSTANTIATE_TEST_SUITE_P(Kernels, YencFixturesTest,
                         ::testing::Values("scalar", "sse2", "ssse3", "avx512"));

}  // namespace
