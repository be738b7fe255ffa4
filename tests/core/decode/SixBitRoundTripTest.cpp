// Random files of random lengths, encoded whole by encoders written here
// (line by line, as uuencode, xxencode, MIME and BNews writers lay them out)
// and decoded back line by line: every byte must come back, every line clean.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/LineResults.h"
#include "core/decode/BNewsDecoder.h"
#include "core/decode/Base64Decoder.h"
#include "core/decode/DecodeTestSupport.h"
#include "core/decode/UUDecoder.h"
#include "core/decode/XXDecoder.h"

namespace {

constexpr int kRounds = 250;
constexpr int kMaxLength = 3000;

std::string RandomFile(std::mt19937& rng) {
    // Short files are the likely edge cases: a third of the rounds stay
    // under 100 bytes.
    const int length = static_cast<int>(rng() % 3 == 0 ? rng() % 100 : rng() % (kMaxLength + 1));
    std::string bytes(static_cast<size_t>(length), '\0');
    // Some files are runs of one byte (all zero groups, all 0xFF groups).
    const int kind = static_cast<int>(rng() % 8);
    for (auto& b : bytes)
        b = static_cast<char>(kind == 0 ? 0 : kind == 1 ? 0xFF : static_cast<int>(rng() & 0xFF));
    return bytes;
}

// Three bytes (zero-padded) as four six-bit values, most significant first.
void SixBitGroup(const std::string& bytes, size_t at, int values[4]) {
    uint32_t v = 0;
    for (size_t k = 0; k < 3; ++k)
        v = (v << 8) | (at + k < bytes.size() ? static_cast<uint8_t>(bytes[at + k]) : 0u);
    for (int k = 0; k < 4; ++k) values[k] = static_cast<int>((v >> (18 - 6 * k)) & 63);
}

// uuencode's layout: lines of 45 bytes, each a length character and groups
// of four characters; a value of 0 is written as a blank or (as most
// encoders do now) a back quote; a last line with length 0 closes the data.
std::vector<std::string> EncodeUU(const std::string& bytes, bool backQuote) {
    auto character = [backQuote](int value) {
        return static_cast<char>(value == 0 && backQuote ? '`' : 0x20 + value);
    };
    std::vector<std::string> lines;
    for (size_t at = 0; at < bytes.size(); at += 45) {
        const size_t n = std::min<size_t>(45, bytes.size() - at);
        std::string line(1, character(static_cast<int>(n)));
        for (size_t g = 0; g < n; g += 3) {
            int v[4];
            SixBitGroup(bytes.substr(at, n), g, v);
            for (int value : v) line += character(value);
        }
        lines.push_back(line + "\n");
    }
    lines.push_back(std::string(1, character(0)) + "\n");
    return lines;
}

// xxencode's layout: the same shape with the alphabet "+-0-9A-Za-z".
std::vector<std::string> EncodeXX(const std::string& bytes) {
    static const char kAlphabet[] =
        "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::vector<std::string> lines;
    for (size_t at = 0; at < bytes.size(); at += 45) {
        const size_t n = std::min<size_t>(45, bytes.size() - at);
        std::string line(1, kAlphabet[n]);
        for (size_t g = 0; g < n; g += 3) {
            int v[4];
            SixBitGroup(bytes.substr(at, n), g, v);
            for (int value : v) line += kAlphabet[value];
        }
        lines.push_back(line + "\n");
    }
    lines.push_back(std::string(1, kAlphabet[0]) + "\n");
    return lines;
}

// RFC 2045 Base64, "=" padded, cut into lines of width characters (a
// multiple of four); the lines are handed over without their line feeds.
std::vector<std::string> EncodeBase64Lines(const std::string& bytes, size_t width) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t at = 0; at < bytes.size(); at += 3) {
        int v[4];
        SixBitGroup(bytes, at, v);
        const size_t n = std::min<size_t>(3, bytes.size() - at);
        text += kAlphabet[v[0]];
        text += kAlphabet[v[1]];
        text += n > 1 ? kAlphabet[v[2]] : '=';
        text += n > 2 ? kAlphabet[v[3]] : '=';
    }
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size(); at += width) lines.push_back(text.substr(at, width));
    return lines;
}

// BNews: every 40 bytes (the last block zero-filled) read as one
// little-endian number, written as 41 base-224 digits from the least
// significant up, each plus 32; six groups (246 characters) to a line.
std::vector<std::string> EncodeBNewsLines(const std::string& bytes) {
    std::string text;
    for (size_t at = 0; at < bytes.size(); at += 40) {
        uint8_t block[40] = {};
        for (size_t k = 0; k < 40 && at + k < bytes.size(); ++k)
            block[k] = static_cast<uint8_t>(bytes[at + k]);
        for (int digit = 0; digit < 41; ++digit) {
            // Divide the little-endian number by 224, most significant byte first.
            unsigned remainder = 0;
            for (int k = 39; k >= 0; --k) {
                const unsigned value = (remainder << 8) | block[k];
                block[k] = static_cast<uint8_t>(value / 224);
                remainder = value % 224;
            }
            text += static_cast<char>(32 + remainder);
        }
    }
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size(); at += 246) lines.push_back(text.substr(at, 246) + "\n");
    return lines;
}

TEST(SixBitRoundTripTest, UULinesDecodeToTheOriginalBytes) {
    std::mt19937 rng(20261215);
    for (int round = 0; round < kRounds; ++round) {
        const std::string original = RandomFile(rng);
        const bool backQuote = round % 2 == 0;
        CCapturedOutput out;
        int previous = 0;
        for (const std::string& encoded : EncodeUU(original, backQuote)) {
            std::vector<char> line(encoded.begin(), encoded.end());
            line.push_back('\0');
            ASSERT_EQ(DecodeUULine(line.data(), out.File(), previous, false), 0)
                << "round " << round << " line " << encoded;
            previous = static_cast<int>(encoded.size());
        }
        const std::string decoded = out.Take();
        ASSERT_EQ(decoded.size(), original.size()) << "round " << round;
        ASSERT_EQ(Hex(decoded), Hex(original)) << "round " << round;
    }
}

TEST(SixBitRoundTripTest, XXLinesDecodeToTheOriginalBytes) {
    std::mt19937 rng(1215);
    for (int round = 0; round < kRounds; ++round) {
        const std::string original = RandomFile(rng);
        CCapturedOutput out;
        for (const std::string& encoded : EncodeXX(original)) {
            std::vector<char> line(encoded.begin(), encoded.end());
            line.push_back('\0');
            ASSERT_EQ(DecodeXXLine(line.data(), out.File(), false), 0)
                << "round " << round << " line " << encoded;
        }
        const std::string decoded = out.Take();
        ASSERT_EQ(decoded.size(), original.size()) << "round " << round;
        ASSERT_EQ(Hex(decoded), Hex(original)) << "round " << round;
    }
}

TEST(SixBitRoundTripTest, Base64LinesDecodeToTheOriginalBytes) {
    std::mt19937 rng(2045);
    for (int round = 0; round < kRounds; ++round) {
        const std::string original = RandomFile(rng);
        // MIME's 76 most of the time, otherwise any multiple of four.
        const size_t width = rng() % 2 == 0 ? 76 : 4 * (1 + rng() % 19);
        const auto lines = EncodeBase64Lines(original, width);
        CCapturedOutput out;
        for (size_t i = 0; i < lines.size(); ++i) {
            const bool padded = lines[i].back() == '=';
            ASSERT_EQ(DecodeBase64Line(out.File(), lines[i].c_str(), "boundary", false),
                      padded ? B64_DATA_END : B64_DECODED)
                << "round " << round << " line " << lines[i];
            ASSERT_TRUE(!padded || i + 1 == lines.size()) << "a pad ends the data";
        }
        const std::string decoded = out.Take();
        ASSERT_EQ(decoded.size(), original.size()) << "round " << round << " width " << width;
        ASSERT_EQ(Hex(decoded), Hex(original)) << "round " << round << " width " << width;
    }
}

TEST(SixBitRoundTripTest, BNewsLinesDecodeToTheOriginalBytes) {
    std::mt19937 rng(41);
    for (int round = 0; round < kRounds; ++round) {
        const std::string original = RandomFile(rng);
        const auto lines = EncodeBNewsLines(original);
        BNewsState state;
        ResetBNewsState(state);
        state.m_nExpected = static_cast<int32_t>(original.size());
        CCapturedOutput out;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::vector<char> line(lines[i].begin(), lines[i].end());
            line.push_back('\0');
            // Only the last line may be shorter than six groups.
            const int expected = lines[i].size() == 247 ? 0 : LINE_SHORT;
            ASSERT_EQ(DecodeBNewsLine(line.data(), out.File(), state, false), expected)
                << "round " << round << " line " << i;
        }
        EXPECT_EQ(state.m_nExpected, 0);
        const std::string decoded = out.Take();
        ASSERT_EQ(decoded.size(), original.size()) << "round " << round;
        ASSERT_EQ(Hex(decoded), Hex(original)) << "round " << round;
    }
}

}  // namespace
