/*
 * Tests BinHex 4 decoding: the six-bit alphabet, which characters collection keeps, the CRC-16,
 * run-length expansion, the header, and result codes with their message strings. Collect mimics
 * how extraction gathers characters between colons. DataForkStream builds a stream by hand from a
 * header, run-length data and CRCs, all six-bit encoded. Fixture files are decoded both in memory
 * through a byte callback and through a temporary file that decoding must delete; both paths must
 * give the expected result and bytes.
 */
#include "core/decode/BinHexDecoder.h"
#include "core/decode/SixBitTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/StringTable.h"
#include "core/io/BufFile.h"
#include "support/TempDir.h"

namespace {

const std::string kDir = QDX_FIXTURES_DIR "/binhex/";
// A character's position in this string is its six-bit value; there are 64 characters, with ':'
// kept apart as the delimiter.
constexpr char kAlphabet[] = "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";

// What the extraction collects from an encoded file: from the line that
// opens with ":" on, every character the collection keeps, up to the line
// whose last non-blank character is the closing ":".
std::string Collect(const std::string& text) {
    std::istringstream in(text);
    std::string line, chars;
    bool started = false;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        // Blank lines, and anything before the line that opens with ':', are skipped.
        if (line.empty() || (!started && line[0] != ':')) continue;
        const bool opening = !started;
        started = true;
        for (char c : line)
            if (IsBinHexChar(static_cast<uint8_t>(c))) chars.push_back(c);
        // A closing colon ends collection, except on an opening line that is a lone ':', which
        // only opens. Colons are collected along with the rest.
        if (line.back() == ':' && !(opening && line.size() == 1)) break;
    }
    return chars;
}

std::string SixBit(const std::string& bytes) {
    std::string out;
    // Up to three bytes are packed big-endian into 24 bits, zero-filled, and emit n + 1 characters
    // for n bytes: four for a full group, two for one byte and three for two.
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = 0;
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        for (size_t k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? static_cast<uint8_t>(bytes[i + k]) : 0u);
        for (size_t k = 0; k <= n; ++k) out.push_back(kAlphabet[(v >> (18 - 6 * k)) & 63]);
    }
    return out;
}

// Bytes that must reach the expanded stream unchanged: 0x90 is escaped.
std::string Literal(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        out.push_back(c);
        // In the run-length scheme 0x90 is a marker, so a literal 0x90 is written as 0x90 followed
        // by 0.
        if (static_cast<uint8_t>(c) == 0x90) out.push_back('\0');
    }
    return out;
}

std::string Be(uint32_t v, int n) {
    std::string out;
    for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<char>(v >> (8 * i)));
    return out;
}

uint16_t Crc(const std::string& bytes) {
    return BinHexCrc16(0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A file with only a data fork whose encoded form is given run-length coded
// (dataRle) together with what it expands to.
std::string DataForkStream(const std::string& dataRle, const std::string& expanded) {
    // The header holds name length 1, name "a", a zero byte, type and creator, two zero flag
    // bytes, the data fork length and a resource length of 0.
    std::string header = std::string(
                             "\x01"
                             "a\x00",
                             3) +
                         "TYPECRTR" + std::string(2, '\0') +
                         Be(static_cast<uint32_t>(expanded.size()), 4) + Be(0, 4);
    // The header CRC covers the header, and the data CRC covers the expanded bytes rather than the
    // run-length form. The empty resource fork gets its own CRC. CRC bytes pass through Literal in
    // case one is 0x90.
    std::string raw = Literal(header + Be(Crc(header), 2)) + dataRle +
                      Literal(Be(Crc(expanded), 2)) + Literal(Be(Crc(""), 2));
    return ":" + SixBit(raw) + ":";
}

struct Decoded {
    int result;
    std::string bytes;
    CBinHexHeader header;
};

Decoded DecodeText(const std::string& chars) {
    Decoded d;
    d.result = DecodeBinHexText(
        chars,
        [&d](const uint8_t* p, size_t n) { d.bytes.append(reinterpret_cast<const char*>(p), n); },
        &d.header);
    return d;
}

// The form the extraction uses: a temporary file of collected characters,
// decoded into an output file and deleted.
Decoded DecodeThroughFiles(const std::string& chars) {
    TempDir dir;
    // DecodeBinHexFile reads the collected characters from this file and must delete it.
    const std::string temp = dir.Write("~QDX1.TMP", chars);
    const std::string outPath = (dir.Path() / "out").string();
    Decoded d;
    {
        CBufFile out;
        EXPECT_TRUE(out.Open(outPath, CFile::modeCreate | CFile::modeWrite));
        d.result = DecodeBinHexFile(temp, &out, &d.header);
        out.Close();
    }
    EXPECT_FALSE(std::filesystem::exists(temp)) << "the temporary file outlived decoding";
    d.bytes = ReadWholeFile(outPath);
    return d;
}

TEST(BinHexDecoderTest, AlphabetAndCollectedCharacters) {
    int count = 0;
    for (int c = 0; c < 256; ++c) {
        // Zero is excluded because strchr would find the terminator. The 64 alphabet characters
        // plus ':' make 65.
        const char* at = c == 0 ? nullptr : std::strchr(kAlphabet, c);
        EXPECT_EQ(kBinHexTable[c], at ? at - kAlphabet : kInvalidSixBit) << c;
        EXPECT_EQ(IsBinHexChar(c), at != nullptr || c == ':') << c;
        count += IsBinHexChar(c) ? 1 : 0;
    }
    EXPECT_EQ(count, 65);
    EXPECT_TRUE(IsBinHexChar('#'));
    EXPECT_FALSE(IsBinHexChar('7'));
    EXPECT_FALSE(IsBinHexChar(-1));
}

// The table form equals the register of the format's bit-by-bit definition
// after the bytes and two zero bytes.
TEST(BinHexDecoderTest, Crc16IsTheBitByBitRegister) {
    // Shifts each bit in, top bit first, and XORs 0x1021 when a one leaves bit 15. Two trailing
    // zero bytes push the last data through, matching the table CRC started from 0.
    auto bitwise = [](const std::string& bytes) {
        unsigned r = 0;
        std::string fed = bytes + std::string(2, '\0');
        for (char ch : fed)
            for (int bit = 7; bit >= 0; --bit) {
                const bool top = r & 0x8000;
                r = ((r << 1) | ((static_cast<uint8_t>(ch) >> bit) & 1)) & 0xFFFF;
                if (top) r ^= 0x1021;
            }
        return static_cast<uint16_t>(r);
    };
    std::mt19937 rng(3);
    for (int n = 0; n < 200; ++n) {
        std::string bytes(static_cast<size_t>(n), '\0');
        for (auto& b : bytes) b = static_cast<char>(rng());
        ASSERT_EQ(Crc(bytes), bitwise(bytes)) << n;
    }
    // 0x31C3 is the well-known check value of this CRC-16 for "123456789".
    EXPECT_EQ(Crc("123456789"), 0x31C3);
}

// 0x90 n makes the previous byte appear n times in all. n = 0 is a literal 0x90, and n = 1 adds
// nothing. A run after a run repeats the same byte, so 3 then 3 give 5.
TEST(BinHexDecoderTest, RunLengthExpansion) {
    struct {
        const char* name;
        std::string rle;
        std::string expanded;
    } cases[] = {
        {"run of four", std::string("\x41\x90\x04", 3), std::string(4, 'A')},
        {"literal marker then a run of it", std::string("\x2B\x90\x00\x90\x05", 5),
         "\x2B" + std::string(5, '\x90')},
        {"count 1 adds nothing", std::string("\x41\x90\x01\x42", 4), "AB"},
        {"count 2 repeats once", std::string("\x41\x90\x02", 3), "AA"},
        {"run after a run", std::string("\x41\x90\x03\x90\x03", 5), std::string(5, 'A')},
    };
    for (const auto& c : cases) {
        const Decoded d = DecodeText(DataForkStream(c.rle, c.expanded));
        EXPECT_EQ(d.result, BINHEX_WROTE_DATA_FORK) << c.name;
        EXPECT_EQ(d.bytes, c.expanded) << c.name;
    }
}

struct FixtureCase {
    const char* file;
    int result;
};

const FixtureCase kFixtures[] = {
    {"binhex-data-only", BINHEX_WROTE_DATA_FORK},
    {"binhex-resource-only", BINHEX_WROTE_RESOURCE_FORK},
    {"binhex-data-larger", BINHEX_WROTE_DATA_FORK},
    // A data fork is the file whatever the size of the resource fork.
    {"binhex-resource-larger", BINHEX_WROTE_DATA_FORK},
    {"binhex-equal-forks", BINHEX_WROTE_DATA_FORK},
    {"binhex-own-encoder", BINHEX_WROTE_DATA_FORK},
    {"binhex-bad-header-crc", BINHEX_NOT_DECODED},
    // The damaged fork stays written.
    {"binhex-bad-data-crc", BINHEX_BAD_FORK_CRC},
};

TEST(BinHexDecoderTest, FixturesThroughTheTemporaryFile) {
    for (const auto& c : kFixtures) {
        const std::string chars = Collect(ReadWholeFile(kDir + c.file + ".hqx"));
        ASSERT_GT(chars.size(), 20u) << c.file;
        const std::string expected = ReadWholeFile(kDir + c.file + ".hqx.expected");
        const Decoded viaFiles = DecodeThroughFiles(chars);
        EXPECT_EQ(viaFiles.result, c.result) << c.file;
        EXPECT_TRUE(viaFiles.bytes == expected) << c.file;
        const Decoded inMemory = DecodeText(chars);
        EXPECT_EQ(inMemory.result, c.result) << c.file;
        EXPECT_TRUE(inMemory.bytes == expected) << c.file;
    }
}

TEST(BinHexDecoderTest, HeaderOfARealEncodersFile) {
    const Decoded d = DecodeText(Collect(ReadWholeFile(kDir + "binhex-data-only.hqx")));
    EXPECT_EQ(d.header.m_strName, "notes.txt");
    EXPECT_EQ(std::string(d.header.m_szType, 4), "TEXT");
    EXPECT_EQ(std::string(d.header.m_szCreator, 4), "ttxt");
    EXPECT_EQ(d.header.m_nDataLength, 580u);
    EXPECT_EQ(d.header.m_nResourceLength, 0u);
}

// A cut-off stream returns BINHEX_SHORT yet keeps a non-empty prefix of the complete output.
TEST(BinHexDecoderTest, TruncatedDataKeepWhatWasDecoded) {
    const std::string whole = ReadWholeFile(kDir + "binhex-own-encoder.hqx.expected");
    const Decoded d = DecodeThroughFiles(Collect(ReadWholeFile(kDir + "binhex-truncated.hqx")));
    EXPECT_EQ(d.result, BINHEX_SHORT);
    EXPECT_FALSE(d.bytes.empty());
    EXPECT_LT(d.bytes.size(), whole.size());
    EXPECT_TRUE(whole.starts_with(d.bytes));
}

// Characters with no opening colon, or no characters at all, are not decoded. Once the colon is
// seen, running out before a complete header is an early end.
TEST(BinHexDecoderTest, StartAndEndFaults) {
    struct {
        const char* name;
        std::string chars;
        int result;
    } cases[] = {
        {"no opening colon", "#@KPE'a[,R4iG!", BINHEX_NOT_DECODED},
        {"empty", "", BINHEX_NOT_DECODED},
        {"only the colons", "::", BINHEX_SHORT},
        {"header cut short", ":#@KPE'a[:", BINHEX_SHORT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeText(c.chars).result, c.result) << c.name;
        EXPECT_EQ(DecodeThroughFiles(c.chars).result, c.result) << c.name;
    }
}

TEST(BinHexDecoderTest, MissingTemporaryFileIsAnEarlyEnd) {
    TempDir dir;
    // A missing temporary file reports an early end even with no output file.
    EXPECT_EQ(DecodeBinHexFile((dir.Path() / "missing.TMP").string(), nullptr), BINHEX_SHORT);
}

TEST(BinHexDecoderTest, MessagesAsTheStringTableHasThem) {
    // Results map to string-table ids, with 0 for a written data fork. The strings are compared
    // byte for byte, including their tab, CR LF and 0xFD sequences.
    EXPECT_EQ(BinHexResultMessage(BINHEX_BAD_FORK_CRC), 312);
    EXPECT_EQ(BinHexResultMessage(BINHEX_SHORT), 310);
    EXPECT_EQ(BinHexResultMessage(BINHEX_NOT_DECODED), 123);
    EXPECT_EQ(BinHexResultMessage(BINHEX_WROTE_DATA_FORK), 0);
    EXPECT_EQ(LoadString(312), std::string("\tInvalid CRC, file corrupt!") + '\xFD' + "000000\r\n");
    EXPECT_EQ(LoadString(310),
              std::string("\t") + '\xFD' + "800000Unexpected End Of File." + '\xFD' + "000000\r\n");
    EXPECT_EQ(LoadString(123), "Error extracting file!");
    EXPECT_EQ(LoadString(113), "BinHex4 encoded data");
    EXPECT_EQ(LoadString(342), "Decoding binhex data...");
}

}  // namespace
