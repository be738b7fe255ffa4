// Lines from strangers: random bytes and mangled encoder output through every
// decoder, with every kernel set. Each line sits in a heap block of exactly its size, so a read or
// write past its terminating zero is caught by AddressSanitizer; the results
// must stay inside each decoder's set of results, the bytes written inside
// what the line can carry, and a dry run must agree with a real one.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/decode/BNewsDecoder.h"
#include "core/decode/DecodeTestSupport.h"
#include "core/decode/SixBitKernels.h"
#include "core/decode/SixBitLineDecoders.h"
#include "core/decode/SixBitTables.h"
#include "core/decode/UUDecoder.h"

namespace {

class CLineMaker {
  public:
    explicit CLineMaker(uint32_t seed) : m_random(seed) {}

    int Below(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }

    // Any byte but the terminating zero.
    char AnyByte() { return static_cast<char>(1 + Below(255)); }

    // A line of one of several kinds, at most 511 characters plus a line
    // feed, never holding a zero byte.
    std::string Make(const CSixBitDecoder& decoder) {
        std::string line;
        switch (Below(6)) {
            case 0:  // noise
                for (int n = Below(512); n > 0; --n) line += AnyByte();
                break;
            case 1:  // characters of the alphabet with a few strangers
                for (int n = Below(512); n > 0; --n)
                    line += Below(10) == 0 ? AnyByte() : AlphabetChar(decoder);
                break;
            default:  // encoder output, mangled
                line = Encoded(decoder);
                Mangle(line);
                break;
        }
        if (line.size() > 511) line.resize(511);
        if (Below(3) != 0) line += '\n';
        return line;
    }

  private:
    char AlphabetChar(const CSixBitDecoder& decoder) {
        if (decoder.m_nEncoding == ENC_BNEWS) return static_cast<char>(0x20 + Below(224));
        const char* alphabet = decoder.m_nEncoding == ENC_UU   ? kUUAlphabet
                               : decoder.m_nEncoding == ENC_XX ? kXXAlphabet
                                                               : kBase64Alphabet;
        const int pick = Below(70);
        if (pick == 64) return '=';
        if (pick == 65) return '.';
        if (pick == 66) return ' ';
        if (pick == 67) return '\r';
        return alphabet[pick % 64];
    }

    std::string Bytes(int count) {
        std::string bytes(static_cast<size_t>(count), '\0');
        for (char& b : bytes) b = static_cast<char>(m_random());
        return bytes;
    }

    std::string Encoded(const CSixBitDecoder& decoder) {
        // BNews packing is slow to compute: a few full lines made once.
        if (decoder.m_nEncoding == ENC_BNEWS && m_bnewsLines.empty())
            for (int i = 0; i < 8; ++i) m_bnewsLines.push_back(EncodeBNews(Bytes(240)));
        std::string line;
        const int lines = 1 + Below(3);  // joined lines now and then
        for (int i = 0; i < lines; ++i) {
            const std::string bytes = Bytes(Below(3) ? 45 : Below(64));
            switch (decoder.m_nEncoding) {
                case ENC_UU:
                    line += EncodeUULine(bytes);
                    break;
                case ENC_XX:
                    line += EncodeXXLine(bytes);
                    break;
                case ENC_BASE64:
                    line += EncodeBase64(bytes);
                    break;
                default:
                    line += m_bnewsLines[static_cast<size_t>(Below(8))];
                    break;
            }
        }
        return line;
    }

    void Mangle(std::string& line) {
        for (int n = Below(4); n > 0 && !line.empty(); --n) {
            const size_t at = static_cast<size_t>(Below(static_cast<int>(line.size())));
            switch (Below(6)) {
                case 0:
                    line[at] = AnyByte();
                    break;
                case 1:
                    line.insert(at, 1, AnyByte());
                    break;
                case 2:
                    line.erase(at, 1);
                    break;
                case 3:
                    line.insert(at, ".");
                    break;
                case 4:
                    line.insert(at, "--");
                    break;
                default:
                    line.resize(at);
                    break;
            }
        }
    }

    std::mt19937 m_random;
    std::vector<std::string> m_bnewsLines;
};

// A heap block holding exactly the line and its terminating zero.
std::unique_ptr<char[]> ExactCopy(const std::string& line) {
    std::unique_ptr<char[]> block(new char[line.size() + 1]);
    std::memcpy(block.get(), line.c_str(), line.size() + 1);
    return block;
}

bool IsKnownResult(const CSixBitDecoder& decoder, int result) {
    switch (decoder.m_nEncoding) {
        case ENC_UU:
            return (result & ~0x37) == 0;
        case ENC_XX:
            return (result & ~0x07) == 0;
        case ENC_BASE64:
            return result <= 0 && result >= -4;
        default:
            return result == LINE_CONTINUES || (result & ~0x06) == 0;
    }
}

// The most bytes a line of n characters can give, however broken: a copy in
// raw mode ends in "\r\n"; a BNews group may have begun on an earlier line.
int64_t MostBytes(const CSixBitDecoder& decoder, size_t n, bool raw) {
    if (raw) return static_cast<int64_t>(n + 2);
    if (decoder.m_nEncoding == ENC_BNEWS) return static_cast<int64_t>(40 * ((n + 40) / 41 + 1));
    return static_cast<int64_t>(n + 64);
}

constexpr int kLinesPerDecoder = 12000;

// What one pass of strange lines through a decoder left behind.
struct HostileRun {
    std::vector<int> results;
    std::vector<std::string> linesAfter;
    std::string output;
};

// Decodes the same strange lines (made from the same seed) with the kernels
// in use, checking what must hold on every line.
HostileRun DecodeStrangeLines(const CSixBitDecoder& decoder) {
    HostileRun run;
    CLineMaker maker(static_cast<uint32_t>(decoder.m_nEncoding) * 7919u);
    CCapturedOutput out;
    CBufFile* file = out.File();
    BNewsState bnews;
    ResetBNewsState(bnews);
    int previousLength = 0;
    for (int i = 0; i < kLinesPerDecoder; ++i) {
        std::string text = maker.Make(decoder);
        if (!decoder.m_bTakesLineFeed && !text.empty() && text.back() == '\n') text.pop_back();
        if (decoder.m_nEncoding == ENC_BNEWS && maker.Below(20) == 0)
            bnews.m_nExpected = maker.Below(3) == 0 ? -maker.Below(100) : maker.Below(100000);
        auto line = ExactCopy(text);
        CSixBitLine call;
        call.m_pLine = line.get();
        call.m_pOutput = file;
        call.m_bRaw = maker.Below(10) == 0;
        call.m_nPreviousLength = maker.Below(2) ? previousLength : maker.Below(600);
        call.m_strBoundary = maker.Below(2) ? "b" : "";
        call.m_pBNews = &bnews;

        const int64_t before = file->GetPosition64();
        const uint32_t countedBefore = file->BinaryBytes() + file->TextBytes();
        const int result = decoder.m_pDecodeLine(call);
        const int64_t written = file->GetPosition64() - before;
        const uint32_t counted = file->BinaryBytes() + file->TextBytes() - countedBefore;
        run.results.push_back(result);

        EXPECT_TRUE(IsKnownResult(decoder, result)) << result << " for " << Hex(text);
        EXPECT_LE(written, MostBytes(decoder, text.size(), call.m_bRaw));
        // Decoded bytes are counted; raw copies are not.
        EXPECT_EQ(counted, call.m_bRaw ? 0 : static_cast<uint32_t>(written));
        if (call.m_bRaw) {
            EXPECT_LE(result, 0);
        }
        const std::string after(line.get());
        if (decoder.m_nEncoding == ENC_UU && !call.m_bRaw) {
            if (after == text) {
                // No repair was made, so a dry run must agree.
                auto again = ExactCopy(text);
                EXPECT_EQ(DecodeUULine(again.get(), nullptr, call.m_nPreviousLength, false), result)
                    << Hex(text);
            } else {
                EXPECT_EQ(after.size() + 1, text.size()) << Hex(text);
                EXPECT_TRUE(result & (LINE_DOT_REPAIRED | LINE_JOINED));
            }
        } else {
            EXPECT_EQ(after, text);
        }
        EXPECT_GE(bnews.m_nCollected, 0);
        EXPECT_LT(bnews.m_nCollected, BNewsState::kGroupChars);
        run.linesAfter.push_back(after);
        previousLength = static_cast<int>(text.size());
        if (::testing::Test::HasFailure()) break;
    }
    run.output = out.Take();
    return run;
}

// Puts the fastest kernels back when the test ends.
struct KernelChoiceGuard {
    ~KernelChoiceGuard() { ForceSixBitKernels("auto"); }
};

// Every decoder over the same strange lines with every kernel set: the
// checks above hold, and every result code, every byte written and every
// line left behind equal those of the scalar kernels.
TEST(SixBitHostileInputTest, NoDecoderStraysOnStrangeLines) {
    KernelChoiceGuard guard;
    for (const CSixBitDecoder& decoder : SixBitDecoders()) {
        SCOPED_TRACE(std::string(decoder.m_strName));
        ASSERT_TRUE(ForceSixBitKernels("scalar"));
        const HostileRun scalar = DecodeStrangeLines(decoder);
        ASSERT_FALSE(HasFailure());
        for (std::string_view name : AvailableSixBitKernels()) {
            if (name == "scalar") continue;
            SCOPED_TRACE(std::string(name));
            ASSERT_TRUE(ForceSixBitKernels(name));
            const HostileRun fast = DecodeStrangeLines(decoder);
            ASSERT_FALSE(HasFailure());
            ASSERT_EQ(fast.results.size(), scalar.results.size());
            for (size_t i = 0; i < scalar.results.size(); ++i) {
                ASSERT_EQ(fast.results[i], scalar.results[i]) << "line " << i;
                ASSERT_EQ(fast.linesAfter[i], scalar.linesAfter[i]) << "line " << i;
            }
            ASSERT_EQ(fast.output.size(), scalar.output.size());
            ASSERT_TRUE(fast.output == scalar.output);
        }
    }
}

}  // namespace
