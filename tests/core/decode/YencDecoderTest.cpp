/*
 * Runs the yEnc decoding tests once per SIMD kernel given as the parameter, skipping kernels not
 * built in and restoring automatic selection after each. A line table checks DecodeYencChars
 * output, result code and pending-escape flag under strict and tolerant rules. Random lines
 * compare each fast kernel with the scalar one and check its binary count. Further tests cover
 * CYencState's part and file CRCs across resets and discards. DecodeYencLine is checked for null
 * arguments, raw mode and an escape split over two lines, writing through a CBufFile in a
 * temporary directory.
 */
#include "core/decode/YencDecoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/decode/Crc32.h"
#include "core/decode/YencKernels.h"
#include "core/io/BufFile.h"
#include "support/TempDir.h"

namespace {

using namespace std::string_literals;

// Plain yEnc decoding of unescaped characters: subtract 42 modulo 256, so '*' gives 0 and ')' (41)
// wraps to 0xFF.
std::string Minus42(std::string_view chars) {
    std::string out;
    for (char c : chars) out.push_back(static_cast<char>(static_cast<uint8_t>(c) - 42));
    return out;
}

// Reference CRC from zero, against which the state's running CRCs are compared.
uint32_t TableCrc(std::string_view bytes) {
    return Crc32Reference(0, bytes.data(), bytes.size());
}

struct DecodeResult {
    std::string bytes;
    int result;
    bool pending;
    uint32_t binary;
};

DecodeResult Decode(std::string_view line, bool strict, int lineLength, bool pending = false) {
    // Exactly the room the contract asks for, so that the sanitizer build
    // catches any write past it.
    std::vector<uint8_t> out(line.size());
    size_t written = 0;
    uint32_t binary = 0;
    // pending carries in the escape waiting from the line before and comes back updated; written
    // and binary report the bytes produced and how many count as binary.
    const int result = DecodeYencChars(line.data(), line.size(), out.data(), &written, &pending,
                                       lineLength, strict, &binary);
    // Only the first written bytes of the buffer are results.
    return {std::string(out.begin(), out.begin() + static_cast<long>(written)), result, pending,
            binary};
}

// Counts with the output file's own classification, independently of the count the kernel returns.
uint32_t BinaryIn(const std::string& bytes) {
    uint32_t n = 0;
    for (char c : bytes) n += CBufFile::IsBinaryByte(static_cast<uint8_t>(c)) ? 1 : 0;
    return n;
}

// Every kernel built in runs the whole suite.
class YencDecoderTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        // ForceYencKernel returns false for a kernel this build lacks, so that parameter is
        // skipped instead of failing.
        if (!ForceYencKernel(GetParam())) GTEST_SKIP() << GetParam() << " is not built in";
    }
    // Puts selection back to automatic so a forced kernel does not carry into later tests.
    void TearDown() override { ForceYencKernel("auto"); }
};

struct LineCase {
    const char* name;
    bool strict;
    int lineLength;
    bool pendingIn;
    std::string line;
    std::string bytes;
    int result;
    bool pendingOut;
};

// '@' (64) after '=' gives 64 - 64 - 42, wrapping to 0xD6, and '}' (125) gives 19. Strict rules
// stop at CR or NUL, report an escape at the end or before a CR, and report characters left once
// line= output bytes are written, though an escape pair may end past it. Tolerant rules ignore
// line=, read "==" as one escape, and carry a final escape, or one before a CR, to the next call.
const LineCase kLineCases[] = {
    // Strict rules.
    {"plain", true, 0, false, "*+,-.", "\0\1\2\3\4"s, 0, false},
    {"wraps below 42", true, 0, false, ")", "\xFF", 0, false},
    {"escaped NUL", true, 0, false, "=@", "\xD6", 0, false},
    {"escape at the end", true, 0, false, "ab=", Minus42("ab"), YENC_LINE_ESCAPE_AT_END, false},
    {"escape before a CR", true, 0, false, "ab=\rX", Minus42("ab"), YENC_LINE_ESCAPE_AT_END, false},
    {"CR ends the line", true, 0, false, "ab\rcd", Minus42("ab"), 0, false},
    {"NUL ends the line", true, 0, false, "ab\0cd"s, Minus42("ab"), 0, false},
    {"budget runs out", true, 3, false, "abcd", Minus42("abc"), YENC_LINE_LEFT_OVER, false},
    {"budget exactly used", true, 4, false, "abcd", Minus42("abcd"), 0, false},
    {"CR after the budget", true, 4, false, "abcd\r", Minus42("abcd"), 0, false},
    {"escape inside the budget", true, 2, false, "a=@b", Minus42("a") + "\xD6", YENC_LINE_LEFT_OVER,
     false},
    {"escape pair ends past the budget", true, 3, false, "ab=@", Minus42("ab") + "\xD6", 0, false},
    {"line shorter than line=", true, 128, false, "ab", Minus42("ab"), 0, false},
    {"escape left by a tolerant line", true, 0, true, "}a", "\x13" + Minus42("a"), 0, false},
    // Tolerant rules.
    {"tolerant plain", false, 0, false, "*+,-.", "\0\1\2\3\4"s, 0, false},
    {"tolerant escape", false, 0, false, "=@=}", "\xD6\x13", 0, false},
    {"double escape counts once", false, 0, false, "==@", "\xD6", 0, false},
    {"escape at the end waits", false, 0, false, "ab=", Minus42("ab"), 0, true},
    {"waiting escape applies", false, 0, true, "@b", "\xD6" + Minus42("b"), 0, false},
    {"low value not reduced", false, 0, true, "!", "\xF7", 0, false},
    {"waiting escape survives CR", false, 0, true, "\r", "", 0, true},
    {"line= is not a limit", false, 3, false, "abcdef", Minus42("abcdef"), 0, false},
    {"escape before CR waits", false, 0, false, "a=\rb", Minus42("a"), 0, true},
};

TEST_P(YencDecoderTest, LineTable) {
    for (const auto& c : kLineCases) {
        const auto got = Decode(c.line, c.strict, c.lineLength, c.pendingIn);
        EXPECT_EQ(got.bytes, c.bytes) << c.name;
        EXPECT_EQ(got.result, c.result) << c.name;
        EXPECT_EQ(got.pending, c.pendingOut) << c.name;
    }
}

// A tolerant "=" at the end of a line escapes the first character of the
// next line; strict rules report that line instead.
TEST_P(YencDecoderTest, EscapeSplitOverTwoLines) {
    TempDir dir;
    CBufFile out;
    ASSERT_TRUE(out.Open((dir.Path() / "out").string(), CFile::modeCreate | CFile::modeWrite));
    CYencState tolerant;
    // The tolerant call keeps the trailing '=' pending in the state, so the next line's '@'
    // decodes as 0xD6.
    EXPECT_EQ(DecodeYencLine("ab=", 3, &out, &tolerant, 128, false, false), 0);
    EXPECT_TRUE(tolerant.m_bPendingEscape);
    EXPECT_EQ(DecodeYencLine("@c", 2, &out, &tolerant, 128, false, false), 0);
    CYencState strict;
    // Strict rules report the same line and leave nothing pending, yet the two bytes before the
    // escape are still written, as the file contents below show.
    EXPECT_EQ(DecodeYencLine("ab=", 3, &out, &strict, 128, false, true), YENC_LINE_ESCAPE_AT_END);
    EXPECT_FALSE(strict.m_bPendingEscape);
    out.Close();
    const std::string tolerantBytes = Minus42("ab") + "\xD6" + Minus42("c");
    EXPECT_EQ(ReadWholeFile(dir.Path() / "out"), tolerantBytes + Minus42("ab"));
    // The tolerant part CRC covers the bytes of both its calls.
    EXPECT_EQ(tolerant.PartCrc(), TableCrc(tolerantBytes));
}

// Random lines, dense or sparse in stop characters, up to 300 characters,
// both rule sets, several budgets, with and without an escape waiting from
// the line before; the same for every kernel.
struct RandomLine {
    std::string line;
    bool strict;
    int lineLength;
    bool pending;
};

std::vector<RandomLine> RandomLines() {
    std::vector<RandomLine> lines;
    // A fixed seed gives the same 6000 lines on every run and to every kernel.
    std::mt19937 rng(17);
    // sizeof is 9, eight characters including the embedded NUL plus the terminator, so rng() % 8
    // picks among all eight, '=' twice as often.
    const char stops[] = "=\r\n\0=@}J";
    for (int round = 0; round < 6000; ++round) {
        const size_t n = static_cast<size_t>(rng() % 301);
        // Every third round puts a stop character at about one position in three, the others at
        // about one in sixty.
        const unsigned density = round % 3 == 0 ? 3 : 60;
        std::string line(n, 'x');
        for (auto& ch : line)
            ch = rng() % density == 0 ? stops[rng() % (sizeof(stops) - 1)]
                                      : static_cast<char>(rng());
        const bool strict = round % 2 == 0;
        // Budgets of 0, 40, 80, 120 or 160.
        const int lineLength = static_cast<int>(rng() % 5) * 40;
        const bool pending = rng() % 5 == 0;
        lines.push_back({std::move(line), strict, lineLength, pending});
    }
    return lines;
}

// A fast kernel must not change any result.
TEST_P(YencDecoderTest, AgreesWithTheScalarKernel) {
    if (std::string_view(GetParam()) == "scalar")
        GTEST_SKIP() << "the scalar kernel is the reference the others are compared with";
    const std::vector<RandomLine> lines = RandomLines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const RandomLine& l = lines[i];
        const auto fast = Decode(l.line, l.strict, l.lineLength, l.pending);
        // The scalar kernel decodes the same line as reference, then the kernel under test is
        // forced back before the next line.
        ASSERT_TRUE(ForceYencKernel("scalar"));
        const auto reference = Decode(l.line, l.strict, l.lineLength, l.pending);
        ASSERT_TRUE(ForceYencKernel(GetParam()));
        ASSERT_EQ(fast.bytes, reference.bytes) << i;
        ASSERT_EQ(fast.result, reference.result) << i;
        ASSERT_EQ(fast.pending, reference.pending) << i;
    }
}

// Every kernel's binary count is that of the bytes it wrote.
TEST_P(YencDecoderTest, CountsTheBinaryBytesItWrites) {
    const std::vector<RandomLine> lines = RandomLines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const RandomLine& l = lines[i];
        const auto got = Decode(l.line, l.strict, l.lineLength, l.pending);
        // The binary count a kernel returns must equal the count of binary bytes among those it
        // wrote.
        ASSERT_EQ(got.binary, BinaryIn(got.bytes)) << i;
    }
}

// Kernels not built in are skipped by SetUp rather than failing.
INSTANTIATE_TEST_SUITE_P(Kernels, YencDecoderTest,
                         ::testing::Values("scalar", "sse2", "ssse3", "avx512"));

TEST(YencKernelTest, UnknownKernelIsRefused) {
    // An unknown name is refused; a known one becomes the active kernel.
    EXPECT_FALSE(ForceYencKernel("neon"));
    EXPECT_TRUE(ForceYencKernel("scalar"));
    EXPECT_EQ(ActiveYencKernel(), "scalar");
    EXPECT_TRUE(ForceYencKernel("auto"));
}

TEST(YencStateTest, PartAndFileCrcFollowTheirResets) {
    CYencState s;
    const std::string a = "first part", b = "second", c = "third bytes";
    auto add = [&s](const std::string& t) {
        s.AddDecoded(reinterpret_cast<const uint8_t*>(t.data()), t.size());
    };
    // A fresh state starts both CRCs at 0, and AddDecoded advances part and file CRC together.
    EXPECT_EQ(s.PartCrc(), 0u);
    add(a);
    EXPECT_EQ(s.PartCrc(), TableCrc(a));
    EXPECT_EQ(s.FileCrc(), TableCrc(a));
    s.m_bPendingEscape = true;
    s.ResetPartCrc();  // a new part: the file keeps the bytes
    // Resetting the part CRC also clears a waiting escape.
    EXPECT_FALSE(s.m_bPendingEscape);
    add(b);
    EXPECT_EQ(s.PartCrc(), TableCrc(b));
    EXPECT_EQ(s.FileCrc(), TableCrc(a + b));
    // PartBytes counts only the bytes since the last part reset.
    EXPECT_EQ(s.PartBytes(), static_cast<int64_t>(b.size()));
    s.ResetFileCrc();  // the file starts anew, the part goes on
    add(c);
    // Resetting the file CRC leaves the part CRC running, so it now covers b and c.
    EXPECT_EQ(s.PartCrc(), TableCrc(b + c));
    EXPECT_EQ(s.FileCrc(), TableCrc(c));
    s.ResetPartCrc();
    s.ResetFileCrc();
    EXPECT_EQ(s.PartCrc(), 0u);
    EXPECT_EQ(s.FileCrc(), 0u);
}

// A part that failed its check is replaced by a duplicate: the file CRC
// holds the duplicate's bytes in place of the failed ones, whether the
// failed part's bytes are still in the block or long flushed.
TEST(YencStateTest, DiscardedPartLeavesTheFileCrc) {
    const std::string before = "the parts before", bad = "damaged part", good = "sound part";
    // The second size appends 1048576 'x' bytes to the damaged text.
    for (const size_t badSize : {bad.size(), size_t{1} << 20}) {
        SCOPED_TRACE(badSize);
        const std::string failed = badSize == bad.size() ? bad : bad + std::string(badSize, 'x');
        CYencState s;
        auto add = [&s](const std::string& t) {
            s.AddDecoded(reinterpret_cast<const uint8_t*>(t.data()), t.size());
        };
        add(before);
        s.ResetPartCrc();
        add(failed);
        s.m_bPendingEscape = true;
        // DiscardPart returns the file CRC to its value before the part, zeroes PartBytes and
        // clears a waiting escape.
        s.DiscardPart();
        EXPECT_FALSE(s.m_bPendingEscape);
        EXPECT_EQ(s.PartBytes(), 0);
        EXPECT_EQ(s.FileCrc(), TableCrc(before));
        add(good);
        EXPECT_EQ(s.PartCrc(), TableCrc(good));
        EXPECT_EQ(s.FileCrc(), TableCrc(before + good));
    }
    // The first part: the file CRC starts with it, and nothing is left.
    CYencState s;
    s.ResetPartCrc();
    s.ResetFileCrc();
    s.AddDecoded(reinterpret_cast<const uint8_t*>(bad.data()), bad.size());
    s.DiscardPart();
    // With both CRCs reset just before the part, discarding it leaves both at 0.
    EXPECT_EQ(s.FileCrc(), 0u);
    EXPECT_EQ(s.PartCrc(), 0u);
}

TEST(YencLineTest, MissingArgumentsGiveMinusOne) {
    TempDir dir;
    CBufFile out;
    ASSERT_TRUE(out.Open((dir.Path() / "o").string(), CFile::modeCreate | CFile::modeWrite));
    CYencState s;
    // A null line, output or state each makes DecodeYencLine return -1.
    EXPECT_EQ(DecodeYencLine(nullptr, 0, &out, &s, 0, false, true), -1);
    EXPECT_EQ(DecodeYencLine("ab", 2, nullptr, &s, 0, false, true), -1);
    EXPECT_EQ(DecodeYencLine("ab", 2, &out, nullptr, 0, false, true), -1);
}

// Raw mode copies the line with CR LF and writes nothing decoded, but the
// CRCs still advance; decoded bytes are counted as bytes put one by one.
TEST(YencLineTest, RawModeCopiesAndStillCounts) {
    TempDir dir;
    const std::string line = "=@abc\xF0\xF1";
    const std::string decoded = "\xD6" + Minus42("abc\xF0\xF1");
    {
        CBufFile out;
        ASSERT_TRUE(out.Open((dir.Path() / "raw").string(), CFile::modeCreate | CFile::modeWrite));
        CYencState s;
        // Raw mode returns 0 and counts neither binary nor text, yet the part CRC covers the
        // decoded bytes.
        EXPECT_EQ(DecodeYencLine(line.data(), line.size(), &out, &s, 0, true, true), 0);
        EXPECT_EQ(s.PartCrc(), TableCrc(decoded));
        EXPECT_EQ(out.BinaryBytes() + out.TextBytes(), 0u);
        out.Close();
    }
    // The raw file holds the line as given with CR LF appended.
    EXPECT_EQ(ReadWholeFile(dir.Path() / "raw"), line + "\r\n");
    {
        CBufFile out;
        ASSERT_TRUE(out.Open((dir.Path() / "dec").string(), CFile::modeCreate | CFile::modeWrite));
        CYencState s;
        EXPECT_EQ(DecodeYencLine(line.data(), line.size(), &out, &s, 0, false, true), 0);
        // 0xD6, 0xC6 and 0xC7 are binary; "abc" minus 42 is "789", text.
        EXPECT_EQ(out.BinaryBytes(), 3u);
        EXPECT_EQ(out.TextBytes(), 3u);
        out.Close();
    }
    // Decoding writes 0xD6 for the escape followed by each remaining character minus 42.
    EXPECT_EQ(ReadWholeFile(dir.Path() / "dec"), decoded);
}

}  // namespace
