/*
 * Tests the UU line decoder against a four-to-three reference decoder written here. It checks the
 * flags returned, the bytes written to a captured output, and the line left in the buffer. Decode
 * and DryRun both wrap DecodeUULine in a 600-byte writable buffer; the dry run passes no output
 * and must leave the line unchanged. Rows() derives its table from one 45-byte block and its
 * 61-character line, altered by bad characters, checksums, missing characters and a joined second
 * line. Each row runs both ways. Further tests cover doubled-dot repair, raw mode, binary and text
 * counting, and a null line.
 */
#include "core/decode/UUDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/decode/DecodeTestSupport.h"
#include "core/decode/SixBitTables.h"

namespace {

// A writable line buffer as the driver hands it over (512 bytes and more).
struct LineBuffer {
    // Six hundred zero bytes leave room past the text and keep any line under 600 characters
    // NUL-terminated, so the decoder can find its end and rewrite a shorter line in place.
    explicit LineBuffer(const std::string& text) : bytes(600, '\0') {
        text.copy(bytes.data(), text.size());
    }
    char* data() { return bytes.data(); }
    // Reads only up to the first NUL, so a line the decoder shortened in place comes back
    // shortened.
    std::string Text() const { return std::string(bytes.c_str()); }
    std::string bytes;
};

struct Decoded {
    int flags;
    std::string bytes;
    std::string lineAfter;
};

// previousLength is the length of the line before, which the rows count with the line feed (62 for
// a full line); the final false asks for decoding, where the raw test passes true to copy instead.
Decoded Decode(const std::string& line, int previousLength = 0) {
    CCapturedOutput out;
    LineBuffer buffer(line);
    const int flags = DecodeUULine(buffer.data(), out.File(), previousLength, false);
    return {flags, out.Take(), buffer.Text()};
}

// With no output file the decoder must still return the flags a real decode gives, which
// ResultsAndBytes compares row by row, and must not alter the line.
int DryRun(const std::string& line, int previousLength = 0) {
    LineBuffer buffer(line);
    const int flags = DecodeUULine(buffer.data(), nullptr, previousLength, false);
    EXPECT_EQ(buffer.Text(), line) << "a dry run changed the line";
    return flags;
}

// The value of a UU character by its rule, independent of the decoder's table.
unsigned Value(char c) {
    // Subtracting 0x20 and keeping six bits maps both space and back quote to 0 and the length
    // character 'M' (0x4D) to 45.
    return (static_cast<unsigned char>(c) - 0x20) & 63;
}

// Decodes the valid characters of a line the plain way: four to three.
std::string ReferenceDecode(const std::string& line, int bytes) {
    std::string out;
    // Starts after the length character and stops once the wanted byte count is reached; positions
    // past the end read as 0, so a line missing its last character decodes as if it ended in a
    // space.
    for (size_t i = 1; static_cast<int>(out.size()) < bytes; i += 4) {
        auto at = [&](size_t j) { return j < line.size() ? Value(line[j]) : 0u; };
        // Four six-bit values make 24 bits; shifts of 16, 8 and 0 take out three bytes, and the
        // last group gives fewer once bytes is reached.
        const unsigned group = (at(i) << 18) | (at(i + 1) << 12) | (at(i + 2) << 6) | at(i + 3);
        for (int shift = 16; shift >= 0 && static_cast<int>(out.size()) < bytes; shift -= 8)
            out += static_cast<char>((group >> shift) & 0xFF);
    }
    return out;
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

// 45 bytes fill one full line: length value 45 and 15 groups of four characters.
const std::string kData = RandomBytes(45, 7);
const std::string kFull = EncodeUULine(kData);  // "M" and 60 characters

TEST(UUDecoderTest, ReferenceEncoderAgreesWithTheFormat) {
    ASSERT_EQ(kFull.size(), 61u);
    EXPECT_EQ(kFull[0], 'M');
    EXPECT_EQ(ReferenceDecode(kFull, 45), kData);
    const unsigned s1 = CharacterSum(kFull, 1, 61);
    const unsigned s2 = ByteSum(kData);
    // The checksum rows below need the two sums apart and printable.
    ASSERT_NE(s1, s2);
    // A zero sum would give a value-0 checksum, the value Value gives both space and back quote,
    // so those rows could not tell a checksum from a blank.
    ASSERT_NE(s1, 0u);
    ASSERT_NE(s2, 0u);
}

struct Row {
    const char* name;
    std::string line;
    int previousLength;
    int flags;
    std::string bytes;
};

// A character that is no checksum of the line (of its data characters or of
// its bytes), no lower-case letter and no blank.
char NotAChecksum(const std::string& line, const std::string& bytes) {
    const unsigned s1 = CharacterSum(line, 1, line.size());
    const unsigned s2 = ByteSum(bytes);
    // Starting at 1 skips value 0, and 0x20 plus 1 to 63 spans '!' to '_', never a blank or
    // lower-case letter; with two values excluded the loop returns by v = 3.
    for (unsigned v = 1; v < 64; ++v)
        if (v != s1 && v != s2) return static_cast<char>(0x20 + v);
    return '!';
}

std::vector<Row> Rows() {
    const char s1 = kUUAlphabet[CharacterSum(kFull, 1, 61)];
    const char s2 = kUUAlphabet[ByteSum(kData)];
    const char bad = NotAChecksum(kFull, kData);
    std::string invalidD = kFull;
    // Of a group's three bytes only the third depends on its fourth character, so the expected
    // bytes differ from kData only at index 2.
    invalidD[4] = '\x01';  // the fourth character of the first group
    std::string invalidDBytes = kData;
    invalidDBytes[2] = kData[1];  // an invalid fourth character repeats the second byte
    std::string invalidA = kFull;
    invalidA[5] = '\x01';  // the first character of the second group
    std::string invalidABytes = kData;
    // Expected first byte of the second group, as if the invalid character had value 127: 127 << 2
    // is 0x1FC, masked to 0xFC, with the next character's top two bits in the low two.
    invalidABytes[3] = static_cast<char>(((127u << 2) | (Value(kFull[6]) >> 4)) & 0xFF);
    std::string badLength = kFull;
    // The row below expects all 45 bytes with LINE_INVALID, so an unreadable length character does
    // not shorten the decode.
    badLength[0] = '\x01';
    // Ten bytes need four groups, the last partly padding, so the length character and 16 data
    // characters.
    const std::string ten = EncodeUULine(kData.substr(0, 10));  // "*" and 16 characters
    const std::string second = RandomBytes(45, 8);
    // The third character of the third group of the second line is invalid.
    std::string joinedInvalid = kFull + EncodeUULine(second);
    // The second line starts at index 61; index 61 + 11 is the third character of its third group
    // (characters 9 to 12), which feeds that group's second and third bytes, 45 + 7 and 45 + 8.
    joinedInvalid[61 + 11] = '\x02';
    std::string joinedInvalidBytes = kData + second;
    joinedInvalidBytes[45 + 7] =
        static_cast<char>(((Value(joinedInvalid[61 + 10]) << 4) | (127u >> 2)) & 0xFF);
    joinedInvalidBytes[45 + 8] =
        static_cast<char>(((127u << 6) | Value(joinedInvalid[61 + 12])) & 0xFF);

    // One extra character passes when it is either sum, lower-case, a back quote or a blank; any
    // other, or two extra, give LINE_LONG. Two or more missing give LINE_SHORT and only full
    // groups' bytes: 58 data characters make 14 groups, 42 bytes. Two whole lines give
    // LINE_JOINED, but 40 appended characters only LINE_LONG.
    return {
        {"full line", kFull + "\n", 62, 0, kData},
        {"full line without line feed", kFull, 62, 0, kData},
        {"checksum of characters", kFull + s1 + "\n", 63, 0, kData},
        {"checksum of bytes", kFull + s2 + "\n", 63, 0, kData},
        {"lower-case checksum", kFull + "a\n", 63, 0, kData},
        {"back quote after the data", kFull + "`\n", 63, 0, kData},
        {"trailing space", kFull + " \n", 63, 0, kData},
        {"trailing tab", kFull + "\t\n", 63, 0, kData},
        {"wrong checksum", kFull + bad + "\n", 63, LINE_LONG, kData},
        {"two extra characters", kFull + s1 + bad + "\n", 64, LINE_LONG, kData},
        {"two blanks", kFull + "  \n", 64, LINE_LONG, kData},
        {"missing last character reads as a space", kFull.substr(0, 60) + "\n", 61, 0,
         ReferenceDecode(kFull.substr(0, 60), 45)},
        {"two characters missing", kFull.substr(0, 59) + "\n", 60, LINE_SHORT, kData.substr(0, 42)},
        {"a third of a line", kFull.substr(0, 21) + "\n", 22, LINE_SHORT, kData.substr(0, 15)},
        {"invalid fourth character", invalidD + "\n", 62, LINE_INVALID, invalidDBytes},
        {"invalid first character", invalidA + "\n", 62, LINE_INVALID, invalidABytes},
        {"invalid length character", badLength + "\n", 62, LINE_INVALID, kData},
        {"last line of ten bytes", ten + "\n", 62, 0, kData.substr(0, 10)},
        {"last line with a stray character", ten + NotAChecksum(ten, kData.substr(0, 10)) + "\n",
         62, LINE_LONG, kData.substr(0, 10)},
        {"zero-length line", "`\n", 62, 0, ""},
        {"zero length with a space", " \n", 62, 0, ""},
        {"zero length and more", "`abc\n", 62, 0, ""},
        {"empty line", "\n", 62, 0, ""},
        {"joined full lines", kFull + EncodeUULine(second) + "\n", 62, LINE_JOINED, kData + second},
        {"joined, second invalid", joinedInvalid + "\n", 62, LINE_JOINED | LINE_INVALID,
         joinedInvalidBytes},
        {"joined after a carriage return", kFull + "\r" + EncodeUULine(second) + "\n", 62,
         LINE_JOINED, kData + second},
        {"too little appended to be a line", kFull + EncodeUULine(second).substr(0, 40) + "\n", 62,
         LINE_LONG, kData},
    };
}

// Each row is checked four ways: flags, bytes compared as hex, the line left unchanged, and a dry
// run giving the same flags.
TEST(UUDecoderTest, ResultsAndBytes) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        const Decoded d = Decode(row.line, row.previousLength);
        EXPECT_EQ(d.flags, row.flags);
        EXPECT_EQ(Hex(d.bytes), Hex(row.bytes));
        EXPECT_EQ(d.lineAfter, row.line);
        EXPECT_EQ(DryRun(row.line, row.previousLength), row.flags);
    }
}

// A full line whose data holds a genuine ".." early and a single dot later
// that a news server doubled.
struct DottedLine {
    std::string original;  // 61 characters
    std::string doubled;   // 62 characters
};

// The original holds a genuine ".." at indices 1 and 2 and a single dot at 41; inserting one more
// at 41 makes a 62-character line with ".." at 41 and 42.
DottedLine MakeDottedLine(char last) {
    std::string original = "M..AB" + std::string(36, 'C') + ".DEF" + std::string(16, 'G');
    original[60] = last;
    std::string doubled = original;
    doubled.insert(41, ".");
    return {original, doubled};
}

TEST(UUDecoderTest, DoubledDotIsRemovedFromTheLastPair) {
    const DottedLine dotted = MakeDottedLine('H');
    ASSERT_EQ(dotted.original.size(), 61u);
    ASSERT_NE(DryRun(dotted.doubled + "\n", 62), 0);
    const Decoded d = Decode(dotted.doubled + "\n", 62);
    // The decoder drops one dot of the later pair, keeps the early one, rewrites the line in place
    // to the 61-character original and reports LINE_DOT_REPAIRED alone.
    EXPECT_EQ(d.flags, LINE_DOT_REPAIRED);
    EXPECT_EQ(d.lineAfter, dotted.original + "\n");
    EXPECT_EQ(Hex(d.bytes), Hex(ReferenceDecode(dotted.original, 45)));
}

TEST(UUDecoderTest, DoubledDotNearMissesKeepTheLine) {
    const DottedLine dotted = MakeDottedLine('H');
    const std::string line = dotted.doubled + "\n";
    const std::string doubledBytes = ReferenceDecode(dotted.doubled, 45);

    // The line before had this line's length: the file carries checksums.
    Decoded sameLength = Decode(line, 63);
    EXPECT_EQ(sameLength.flags, LINE_LONG);
    EXPECT_EQ(sameLength.lineAfter, line);
    EXPECT_EQ(Hex(sameLength.bytes), Hex(doubledBytes));

    // A dry run never repairs.
    EXPECT_EQ(DryRun(line, 62), LINE_LONG);

    // Two characters too many.
    const Decoded twoMore = Decode(dotted.doubled + "I\n", 62);
    EXPECT_EQ(twoMore.flags, LINE_LONG);
    EXPECT_EQ(twoMore.lineAfter, dotted.doubled + "I\n");

    // The extra character is a valid checksum: the line is sound as it stands.
    DottedLine checked = MakeDottedLine('H');
    // Replaces the final 'H' with the sum of data characters 1 to 60, so the extra character is a
    // valid checksum.
    checked.doubled.back() = kUUAlphabet[CharacterSum(checked.doubled, 1, 61)];
    const Decoded sound = Decode(checked.doubled + "\n", 62);
    EXPECT_EQ(sound.flags, 0);
    EXPECT_EQ(sound.lineAfter, checked.doubled + "\n");

    // One character too many but no ".." anywhere.
    const std::string noDots = "M" + std::string(60, 'C') + "H";
    EXPECT_EQ(Decode(noDots + "\n", 62).flags, LINE_LONG);
}

TEST(UUDecoderTest, RawModeCopiesTheLineWithCrLf) {
    CCapturedOutput out;
    LineBuffer buffer(kFull + "\r\n");
    // Raw mode returns 0, counts no byte as binary or text, and writes a line already ending in CR
    // LF unchanged.
    EXPECT_EQ(DecodeUULine(buffer.data(), out.File(), 0, true), 0);
    EXPECT_EQ(out.File()->BinaryBytes() + out.File()->TextBytes(), 0u);
    EXPECT_EQ(out.Take(), kFull + "\r\n");

    CCapturedOutput broken;
    LineBuffer garbage("\x01\x02 not uu at all\n");
    // Raw mode does not check content: even a non-UU line returns 0 and is copied with its LF
    // turned into CR LF.
    EXPECT_EQ(DecodeUULine(garbage.data(), broken.File(), 0, true), 0);
    EXPECT_EQ(broken.Take(), "\x01\x02 not uu at all\r\n");
}

TEST(UUDecoderTest, DecodedBytesAreCountedAsBinaryOrText) {
    CCapturedOutput out;
    // The literal is split so that \xff does not take the following "abc" as more hex digits;
    // three bytes come out binary and "abc" as text.
    LineBuffer buffer(EncodeUULine("\x01\x80\xff"
                                   "abc") +
                      "\n");
    ASSERT_EQ(DecodeUULine(buffer.data(), out.File(), 0, false), 0);
    EXPECT_EQ(out.File()->BinaryBytes(), 3u);
    EXPECT_EQ(out.File()->TextBytes(), 3u);
}

TEST(UUDecoderTest, NullLineIsHarmless) {
    // A null line returns 0 with no output file given.
    EXPECT_EQ(DecodeUULine(nullptr, nullptr, 0, false), 0);
}

}  // namespace
