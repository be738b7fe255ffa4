// Bytes from strangers through both decoders and the yEnc keyword parsers:
// whatever comes in, they end, stay inside their buffers (the sanitizer
// build checks that) and give one of their documented results.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/decode/BinHexDecoder.h"
#include "core/decode/YencChecks.h"
#include "core/decode/YencDecoder.h"
#include "core/decode/YencKernels.h"
#include "core/decode/YencKeywords.h"
#include "core/io/BufFile.h"
#include "support/TempDir.h"

namespace {

// The 64 BinHex characters in six-bit value order. sixBit below indexes this string with each
// value, and RandomText favours these characters.
constexpr char kBinHexAlphabet[] =
    "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";

// About three draws in four pick a favoured character and the rest pick a raw byte. An empty
// favoured string gives only raw bytes.
std::string RandomText(std::mt19937& rng, size_t n, std::string_view favoured) {
    std::string s(n, '\0');
    for (auto& c : s)
        c = !favoured.empty() && rng() % 4 != 0 ? favoured[rng() % favoured.size()]
                                                : static_cast<char>(rng());
    return s;
}

// Assumes the BinHex result codes form one contiguous range from BINHEX_BAD_FORK_CRC to
// BINHEX_WROTE_RESOURCE_FORK.
bool IsBinHexResult(int r) {
    return r >= BINHEX_BAD_FORK_CRC && r <= BINHEX_WROTE_RESOURCE_FORK;
}

TEST(HostileInputTest, YencLinesOfAnyBytes) {
    TempDir dir;
    CBufFile out;
    ASSERT_TRUE(out.Open((dir.Path() / "o").string(), CFile::modeCreate | CFile::modeWrite));
    std::mt19937 rng(11);
    // The announced lengths, cycled by round % 7, include a negative one, zero and a huge one, so
    // most never match the line.
    const int lineLengths[] = {-5, 0, 1, 2, 7, 128, 1 << 30};
    for (const char* kernel : {"scalar", "sse2", "ssse3", "avx512"}) {
        // A kernel this processor cannot run is refused and skipped. One state object is carried
        // across rounds, so a leftover from one line meets the next line.
        if (!ForceYencKernel(kernel)) continue;
        CYencState state;
        for (int round = 0; round < 4000; ++round) {
            const std::string line = RandomText(rng, rng() % 700, std::string_view("=\r\n\0=.", 6));
            for (bool strict : {true, false}) {
                const int r = DecodeYencLine(line.data(), line.size(), &out, &state,
                                             lineLengths[round % 7], round % 3 == 0, strict);
                ASSERT_GE(r, 0);
                // A strict result may carry only the two line flags.
                ASSERT_EQ(r & ~(YENC_LINE_ESCAPE_AT_END | YENC_LINE_LEFT_OVER), 0);
                if (!strict) {
                    // A non-strict decode must give exactly 0 for any line.
                    ASSERT_EQ(r, 0);
                }
            }
            if (round % 50 == 0) state.ResetPartCrc();
        }
    }
    // Returns the kernel choice to "auto" for the tests that follow.
    ForceYencKernel("auto");
}

TEST(HostileInputTest, YencKeywordLinesOfAnyBytes) {
    std::mt19937 rng(12);
    // The favoured characters are pieces of keyword names, "=" and hex digits, so random lines
    // often form partial keyword=value pairs.
    const std::string keys = "=ybeginpartotalsizenamecrc32pcrc32 0123456789abcdef=";
    for (int round = 0; round < 5000; ++round) {
        const std::string line = RandomText(rng, rng() % 400, keys);
        const CYencBegin b = ParseYencBegin(line);
        // Whatever the line holds, the parsed name is at most 256 bytes and the size is never
        // negative. The part's begin and the end's part number may be -1 but no lower.
        ASSERT_LE(b.m_strName.size(), 256u);
        ASSERT_GE(b.m_llSize, 0);
        const CYencPart p = ParseYencPart(line);
        ASSERT_GE(p.m_llBegin, -1);
        const CYencEnd e = ParseYencEnd(line);
        ASSERT_GE(e.m_nPart, -1);
        ClassifyYencLine(line);
    }
    // A key at the very end of the line, with nothing after it.
    for (const char* line : {"=ybegin name=", "=ybegin size=", "=yend crc32=", "=ypart end="}) {
        ParseYencBegin(line);
        ParseYencPart(line);
        ParseYencEnd(line);
    }
}

TEST(HostileInputTest, BinHexStreamsOfAnyCharacters) {
    std::mt19937 rng(13);
    for (int round = 0; round < 3000; ++round) {
        // Each stream starts with the colon, so decoding starts at once on random characters.
        const std::string chars = ":" + RandomText(rng, rng() % 3000, kBinHexAlphabet);
        size_t written = 0;
        const int r =
            DecodeBinHexText(chars, [&written](const uint8_t*, size_t n) { written += n; });
        ASSERT_TRUE(IsBinHexResult(r)) << r;
    }
}

// Must-not-crash rows: hostile headers and run-length bombs.
TEST(HostileInputTest, BinHexHostileRows) {
    // A sound header (no name) announcing a data fork of 0xFFFFFFFF bytes,
    // then a run-length bomb (0x41 and 0x90 0xFF pairs) that ends early.
    auto sixBit = [](const std::string& bytes) {
        std::string out;
        for (size_t i = 0; i + 3 <= bytes.size(); i += 3) {
            const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 |
                               static_cast<uint8_t>(bytes[i + 1]) << 8 |
                               static_cast<uint8_t>(bytes[i + 2]);
            for (int k = 0; k < 4; ++k) out.push_back(kBinHexAlphabet[(v >> (18 - 6 * k)) & 63]);
        }
        return out;
    };
    // Twelve zero bytes, then four 0xFF bytes (the announced data-fork length) and four zero
    // bytes. The CRC computed below covers all twenty.
    std::string header(1 + 1 + 4 + 4 + 2, '\0');
    header += std::string(4, '\xFF') + std::string(4, '\0');
    const uint16_t crc =
        BinHexCrc16(0, reinterpret_cast<const uint8_t*>(header.data()), header.size());
    // The CRC is appended high byte first. Any 0x90 byte is followed by 0x00, so the run-length
    // expander passes it through as a literal.
    for (char c : {static_cast<char>(crc >> 8), static_cast<char>(crc & 0xFF)}) {
        header.push_back(c);
        if (c == '\x90') header.push_back('\0');
    }
    header += "A";
    std::string bomb = header;
    while (bomb.size() < 30000) bomb += "\x90\xFF";
    while (bomb.size() % 3 != 0) bomb += "A";
    const std::string rows[] = {
        ":" + sixBit(bomb) + ":",
        ":" + sixBit(std::string(3000, '\x90')) + ":",
        ":" + sixBit(header + std::string(3000, '\x90').replace(1, 1, "\x01")),
        ":" + std::string(5000, '!'),
        ":" + std::string(5000, 'r'),
        std::string(":\xFF\x00:", 4),
    };
    for (const auto& chars : rows) {
        int64_t written = 0;
        const int r = DecodeBinHexText(
            chars, [&written](const uint8_t*, size_t n) { written += static_cast<int64_t>(n); });
        EXPECT_TRUE(IsBinHexResult(r)) << r;
        // No row may produce more than 256 output bytes per input character.
        EXPECT_LE(written, static_cast<int64_t>(chars.size()) * 256);
    }
    // The bomb expands into the announced fork until its characters end.
    int64_t bombBytes = 0;
    EXPECT_EQ(
        DecodeBinHexText(rows[0], [&bombBytes](const uint8_t*,
                                               size_t n) { bombBytes += static_cast<int64_t>(n); }),
        BINHEX_SHORT);
    EXPECT_GT(bombBytes, 1000000);
}

}  // namespace
