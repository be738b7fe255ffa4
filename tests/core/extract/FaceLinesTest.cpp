// X-Face and Face header images: a face compressed by the compface tool and a
// PNG made by Python (tests/fixtures/faces, make_faces.py), fed line by line
// as the extraction driver hands a header over.

#include "core/extract/FaceLines.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/HandedLines.h"
#include "support/TempDir.h"

namespace {

const std::string kDir = QDX_FIXTURES_DIR "/faces/";

std::string Fixture(const std::string& name) {
    return ReadWholeFile(kDir + name);
}

// The compface tool's uncompressed notation: 48 lines of three words
// "0xXXXX,", the high bit the leftmost pixel, 1 ink.
CFacePixels ParseToolFace(const std::string& text) {
    CFacePixels face{};
    std::istringstream in(text);
    std::string token;
    int word = 0;
    while (std::getline(in, token, ',') && word < kFacePixels / 16) {
        const size_t x = token.find("0x");
        if (x == std::string::npos) continue;
        const unsigned long value = std::stoul(token.substr(x + 2), nullptr, 16);
        for (int bit = 0; bit < 16; ++bit)
            face[static_cast<size_t>(word * 16 + bit)] = (value >> (15 - bit)) & 1;
        ++word;
    }
    EXPECT_EQ(word, kFacePixels / 16);
    return face;
}

// Ink at (x, y) in a bitmap file: bottom row first, high bit leftmost,
// palette entry 0 (black) for ink.
bool BitmapInk(const std::string& bmp, int x, int y) {
    const size_t row = static_cast<size_t>(kFaceBitmapOffset + (kFaceSide - 1 - y) * 8);
    return !((static_cast<uint8_t>(bmp[row + static_cast<size_t>(x / 8)]) >> (7 - x % 8)) & 1);
}

struct Extracted {
    std::string bytes;
    std::vector<int> results;
    EDecodeState decodeState = EDecodeState::SeekingData;
    bool dataWritten = false;
    bool stop = false;
    bool finished = false;
};

template <typename Accumulator, typename Handle>
Extracted RunLines(const std::vector<std::string>& lines, bool raw, Handle handle) {
    COutputFile out;
    Accumulator accumulator;
    Extracted e;
    for (size_t i = 0; i < lines.size(); ++i) {
        const CLineOutcome o =
            handle(e.decodeState, accumulator, lines[i].c_str(), static_cast<int>(lines[i].size()),
                   i + 1 == lines.size(), raw, out.File());
        e.results.push_back(o.m_nResult);
        e.dataWritten |= o.m_bDataWritten;
        e.stop |= o.m_bStop;
        e.finished |= o.m_bFinishOutput;
    }
    e.bytes = out.Contents();
    return e;
}

Extracted RunXFace(const std::vector<std::string>& lines, bool raw = false) {
    return RunLines<CXFaceAccumulator>(lines, raw, HandleXFaceLine);
}

Extracted RunFace(const std::vector<std::string>& lines, bool raw = false) {
    return RunLines<CFaceAccumulator>(lines, raw, HandleFaceLine);
}

#if QDX_HAVE_COMPFACE

// The compface tool's header of four lines (three continuation lines) gives
// one bitmap whose pixels are the tool's own uncompressed face.
TEST(FaceLinesTest, ToolFaceGivesItsBitmap) {
    const auto lines = HandedLines(Fixture("xface-header.txt"));
    ASSERT_EQ(lines.size(), 4u);
    const Extracted e = RunXFace(lines);
    ASSERT_EQ(e.bytes.size(), static_cast<size_t>(kFaceBitmapSize));
    const std::vector<int> ok(lines.size(), XFACE_OK);
    EXPECT_EQ(e.results, ok);
    EXPECT_TRUE(e.dataWritten && e.stop && e.finished);
    EXPECT_EQ(e.decodeState, EDecodeState::Complete);
    const CFacePixels tool = ParseToolFace(Fixture("face.uncompface"));
    int ink = 0;
    for (int y = 0; y < kFaceSide; ++y)
        for (int x = 0; x < kFaceSide; ++x) {
            const bool expected = tool[static_cast<size_t>(y * kFaceSide + x)] != 0;
            ASSERT_EQ(BitmapInk(e.bytes, x, y), expected) << "pixel " << x << "," << y;
            ink += expected;
        }
    for (int row = 0; row < kFaceSide; ++row) {
        const size_t fill = static_cast<size_t>(kFaceBitmapOffset + row * 8 + 6);
        EXPECT_EQ(e.bytes.substr(fill, 2), std::string(2, '\0'));
    }
    EXPECT_GT(ink, 200);  // a real drawing, not a blank page
    // The face the tool was given is the face the tool gives back.
    EXPECT_EQ(Fixture("face.uncompface"), Fixture("face.icon"));
}

TEST(FaceLinesTest, IndentedContinuationLinesGiveTheSameImage) {
    const auto lines = HandedLines(Fixture("xface-header.txt"));
    std::vector<std::string> indented = lines;
    for (size_t i = 1; i < indented.size(); ++i) indented[i] = "\t \t" + indented[i];
    // Lower-case header name and a CR before the last line feed.
    indented[0] = "x-face: " + indented[0].substr(8);
    indented.back().insert(indented.back().size() - 1, " \r");
    EXPECT_EQ(RunXFace(indented).bytes, RunXFace(lines).bytes);
}

TEST(FaceLinesTest, BadFacesWriteNothing) {
    const std::string tooLong = "X-Face: " + std::string(800, '~') + "\n";
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    } cases[] = {
        {"value past what a face can hold", {tooLong}},
        {"same, over continuation lines",
         {"X-Face: " + std::string(300, '~') + "\n", " " + std::string(300, '}') + "\n",
          " " + std::string(300, '|') + "\n"}},
        {"empty value", {"X-Face: \n"}},
        {"only blanks and control bytes", {"X-Face: \t \x01\x7F\n", " \xFF\xFE\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Extracted e = RunXFace(c.lines);
        EXPECT_EQ(e.bytes, "");
        EXPECT_EQ(e.results.back(), XFACE_FAILED);
        EXPECT_FALSE(e.dataWritten);
        EXPECT_TRUE(e.stop && e.finished);  // the driver then removes the empty file
    }
    // The library's global state does not leak into the next face.
    const auto good = HandedLines(Fixture("xface-header.txt"));
    EXPECT_EQ(RunXFace(good).bytes.size(), static_cast<size_t>(kFaceBitmapSize));
}

// A face abandoned half-way (an aborted extraction) must not make the next
// accumulator take its "X-Face: " for data.
TEST(FaceLinesTest, AbandonedFaceDoesNotContinueIntoTheNext) {
    COutputFile out;
    CXFaceAccumulator abandoned;
    EXPECT_EQ(XFaceAddLine(abandoned, "X-Face: abc\n", -1, out.File(), false), XFACE_OK);
    EXPECT_TRUE(abandoned.IsContinuing());
    const Extracted e = RunXFace(HandedLines(Fixture("xface-header.txt")));
    EXPECT_EQ(e.bytes.size(), static_cast<size_t>(kFaceBitmapSize));
    EXPECT_EQ(out.Contents(), "");
}

TEST(FaceLinesTest, AccumulatorKeepsOnlyFaceCharacters) {
    COutputFile out;
    CXFaceAccumulator acc;
    EXPECT_EQ(acc.AddLine("X-Face: ab c\n", -1, out.File(), false), XFACE_OK);
    EXPECT_EQ(acc.AddLine("\t d\xC3\xA9~\r\n", -1, out.File(), false), XFACE_OK);
    EXPECT_EQ(acc.Value(), "abcd~");
    // The "X-Face: " of a continuation line is data.
    EXPECT_EQ(acc.AddLine("X-Face: z", -1, out.File(), false), XFACE_OK);
    EXPECT_EQ(acc.Value(), "abcd~X-Face:z");
}

#else

TEST(FaceLinesTest, WithoutLibraryFacesFail) {
    const Extracted e = RunXFace(HandedLines(Fixture("xface-header.txt")));
    EXPECT_EQ(e.bytes, "");
    EXPECT_EQ(e.results.back(), XFACE_FAILED);
}

#endif

TEST(FaceLinesTest, FaceHeaderGivesThePng) {
    const auto lines = HandedLines(Fixture("face-header.txt"));
    ASSERT_GT(lines.size(), 2u);
    const Extracted e = RunFace(lines);
    const std::string png = Fixture("face.png");
    EXPECT_EQ(e.bytes, png);
    EXPECT_EQ(e.bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(e.results.back(), static_cast<int>(png.size()));
    EXPECT_TRUE(e.dataWritten && e.stop && e.finished);
    EXPECT_EQ(e.decodeState, EDecodeState::Complete);

    // Tabs before the continuation lines and a lower-case name change nothing.
    std::vector<std::string> indented = lines;
    for (size_t i = 1; i < indented.size(); ++i) indented[i] = "\t" + indented[i];
    indented[0] = "face: " + indented[0].substr(6);
    EXPECT_EQ(RunFace(indented).bytes, png);
}

TEST(FaceLinesTest, FaceTextYieldsWhatItHolds) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string expected;
    } cases[] = {
        {"invalid characters skipped", {"Face: QU*JD\n", " R*A==\n"}, "ABCD"},
        {"pad ends the decoding", {"Face: QUJD\n", " RA==RUZH\n"}, "ABCD"},
        {"nothing valid", {"Face: ****\n"}, ""},
        {"empty", {"Face: \n"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Extracted e = RunFace(c.lines);
        EXPECT_EQ(e.bytes, c.expected);
        EXPECT_EQ(e.dataWritten, !c.expected.empty());
        EXPECT_TRUE(e.stop);
    }
}

TEST(FaceLinesTest, RawModeCopiesTheHeaderLines) {
    const auto lines = HandedLines(Fixture("xface-header.txt"));
    const std::string copied = Fixture("xface-header.txt") + "\r\n";
    const Extracted x = RunXFace(lines, true);
    EXPECT_EQ(x.bytes, copied);
    EXPECT_TRUE(x.dataWritten && x.stop);
    const Extracted f = RunFace(HandedLines(Fixture("face-header.txt")), true);
    EXPECT_EQ(f.bytes, Fixture("face-header.txt") + "\r\n");
}

TEST(FaceLinesTest, LinesAfterTheImageAreIgnored) {
    COutputFile out;
    CFaceAccumulator acc;
    EDecodeState state = EDecodeState::Complete;
    const CLineOutcome o = HandleFaceLine(state, acc, "Face: QUJD\n", -1, true, false, out.File());
    EXPECT_FALSE(o.m_bDataWritten || o.m_bStop);
    CXFaceAccumulator xacc;
    const CLineOutcome x = HandleXFaceLine(state, xacc, "X-Face: x\n", -1, true, true, out.File());
    EXPECT_FALSE(x.m_bDataWritten || x.m_bStop);
    EXPECT_EQ(out.Contents(), "");
}

// Bytes from strangers through both accumulators: whatever comes in, a face
// is all or nothing and nothing reads or writes outside its buffers.
TEST(FaceLinesTest, RandomBytes) {
    std::mt19937 rng(446);
    COutputFile out;
    CXFaceAccumulator xface;
    CFaceAccumulator face;
    int64_t expectedSize = 0;
    int written = 0;
    for (int round = 0; round < 600; ++round) {
        const int count = 1 + static_cast<int>(rng() % 6);
        EDecodeState xstate = EDecodeState::SeekingData;
        EDecodeState state = EDecodeState::SeekingData;
        int text = 0;  // characters handed to the Face accumulator so far
        for (int k = 0; k < count; ++k) {
            std::string line(rng() % 520, '\0');
            for (auto& c : line)
                c = rng() % 4 ? static_cast<char>('!' + rng() % 94) : static_cast<char>(rng());
            if (k == 0 && round % 2) line = "X-Face: " + line;
            const bool last = k + 1 == count;
            const int n = static_cast<int>(line.size());
            text += n;
            const CLineOutcome x =
                HandleXFaceLine(xstate, xface, line.c_str(), n, last, false, out.File());
            ASSERT_TRUE(x.m_nResult == XFACE_OK || x.m_nResult == XFACE_FAILED);
            ASSERT_EQ(x.m_nBytes, x.m_bDataWritten ? kFaceBitmapSize : 0);
            const CLineOutcome f =
                HandleFaceLine(state, face, line.c_str(), n, last, false, out.File());
            ASSERT_GE(f.m_nBytes, 0);
            ASSERT_LE(f.m_nBytes, text * 3 / 4);  // three bytes from four characters
            expectedSize += x.m_nBytes + f.m_nBytes;
            written += x.m_bDataWritten;
        }
        ASSERT_EQ(xstate, EDecodeState::Complete);
        ASSERT_EQ(state, EDecodeState::Complete);
    }
    EXPECT_GT(written, 0);  // short random values do decompress
    EXPECT_EQ(static_cast<int64_t>(out.Contents().size()), expectedSize);
}

}  // namespace
