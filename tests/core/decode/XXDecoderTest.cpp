#include "core/decode/XXDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/decode/DecodeTestSupport.h"
#include "core/decode/SixBitTables.h"

namespace {

// The XX value of a character by its rule, independent of the decoder's table.
unsigned Value(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u == '+') return 0;
    if (u == '-') return 1;
    if (u >= '0' && u <= '9') return u - '0' + 2;
    if (u >= 'A' && u <= 'Z') return u - 'A' + 12;
    if (u >= 'a' && u <= 'z') return u - 'a' + 38;
    return 127;
}

unsigned CharacterSum(const std::string& line, size_t from, size_t to) {
    unsigned sum = 0;
    for (size_t i = from; i < to; ++i) sum += Value(line[i]);
    return sum & 63;
}

unsigned ByteSum(const std::string& bytes) {
    unsigned sum = 0;
    for (unsigned char b : bytes) sum += b;
    return sum & 63;
}

// A valid XX character that is neither checksum of the line plus this
// character: the sum of the data characters or of the bytes.
char NotAChecksum(const std::string& line, const std::string& bytes) {
    const unsigned s1 = CharacterSum(line, 1, line.size());
    const unsigned s2 = ByteSum(bytes);
    for (unsigned v = 2; v < 64; ++v)
        if (v != s1 && v != s2) return kXXAlphabet[v];
    return '+';
}

struct Decoded {
    int flags;
    std::string bytes;
};

Decoded Decode(const std::string& line) {
    CCapturedOutput out;
    std::string buffer = line;
    buffer.resize(600, '\0');
    const int flags = DecodeXXLine(buffer.data(), out.File(), false);
    return {flags, out.Take()};
}

const std::string kData = RandomBytes(45, 11);
const std::string kFull = EncodeXXLine(kData);  // "h" and 60 characters

struct Row {
    const char* name;
    std::string line;
    int flags;
    std::string bytes;
};

std::vector<Row> Rows() {
    const char s1 = kXXAlphabet[CharacterSum(kFull, 1, 61)];
    const char s2 = kXXAlphabet[ByteSum(kData)];
    const char bad = NotAChecksum(kFull, kData);
    const std::string tenBytes = kData.substr(0, 10);
    const std::string ten = EncodeXXLine(tenBytes);  // "8" and 16 characters
    const char tenSum = kXXAlphabet[CharacterSum(ten, 1, ten.size())];
    std::string invalidD = kFull;
    invalidD[4] = '!';
    std::string invalidDBytes = kData;
    // Unlike UU, the invalid marker itself takes part in the third byte.
    invalidDBytes[2] = static_cast<char>(((Value(kFull[3]) << 6) | 127u) & 0xFF);
    std::string badLength = kFull;
    badLength[0] = '*';
    std::string missingLast = kData;
    missingLast[44] = static_cast<char>(((Value(kFull[59]) << 6) | 127u) & 0xFF);
    const std::string second = RandomBytes(45, 12);
    const std::string joined = kFull + EncodeXXLine(second);

    return {
        {"full line", kFull + "\n", 0, kData},
        {"full line without line feed", kFull, 0, kData},
        {"checksum of characters", kFull + s1 + "\n", 0, kData},
        {"checksum of bytes", kFull + s2 + "\n", 0, kData},
        // The character sum covers all but the last character, so only the byte
        // sum can match after a carriage return.
        {"byte checksum after a carriage return", kFull + "\r" + s2 + "\n", 0, kData},
        {"wrong checksum", kFull + bad + "\n", LINE_LONG, kData},
        {"trailing space", kFull + " \n", LINE_LONG, kData},
        {"two extra characters", kFull + s1 + bad + "\n", LINE_LONG, kData},
        {"last line of ten bytes", ten + "\n", 0, tenBytes},
        {"last line with padding", ten + NotAChecksum(ten, tenBytes) + "\n", 0, tenBytes},
        // The checksum takes away excess the line never had.
        {"last line with a checksum", ten + tenSum + "\n", LINE_LONG, tenBytes},
        {"missing last character is invalid", kFull.substr(0, 60) + "\n", LINE_INVALID,
         missingLast},
        {"two characters missing", kFull.substr(0, 59) + "\n", LINE_SHORT, kData.substr(0, 42)},
        {"invalid fourth character", invalidD + "\n", LINE_INVALID, invalidDBytes},
        {"invalid length character", badLength + "\n", LINE_INVALID, kData},
        {"zero-length line", "+\n", 0, ""},
        {"empty line", "\n", LINE_INVALID, ""},
        {"joined full lines", joined + "\n", 0, kData + second},
        {"too little appended to be a line", joined.substr(0, 100) + "\n", LINE_LONG, kData},
    };
}

TEST(XXDecoderTest, ResultsAndBytes) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        const Decoded d = Decode(row.line);
        EXPECT_EQ(d.flags, row.flags);
        EXPECT_EQ(Hex(d.bytes), Hex(row.bytes));
    }
}

TEST(XXDecoderTest, ReferenceEncoderAgreesWithTheFormat) {
    EXPECT_EQ(kFull.size(), 61u);
    EXPECT_EQ(kFull[0], 'h');
    EXPECT_EQ(EncodeXXLine(""), "+");
    // The joined row needs the first line's "h" not to be read as its checksum.
    const std::string joined = kFull + EncodeXXLine(RandomBytes(45, 12));
    ASSERT_NE(CharacterSum(joined, 1, joined.size() - 1), 45u);
    ASSERT_NE(ByteSum(kData), 45u);
}

TEST(XXDecoderTest, RawModeCopiesTheLineAsHandedOver) {
    CCapturedOutput out;
    std::string line = kFull + "\n";
    EXPECT_EQ(DecodeXXLine(line.data(), out.File(), true), 0);
    EXPECT_EQ(out.Take(), kFull + "\n");
}

}  // namespace
