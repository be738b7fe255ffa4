/*
 * Tests for the file-type catalogue: recognising types from the first bytes of a file, decoding
 * the start of an encoded line, detecting a type from that line, fitting names to types, mapping
 * MIME types, and the type and detection tables. Byte starts are built from small helpers or read
 * from fixture files, and each encoded fixture is reduced to its first data line. That line goes
 * through DecodeLinePrefix, which yields at most 25 bytes, and then DetectTypeFromData, which
 * decodes it and matches the result against the signatures. The tests share no state beyond the
 * fixture directory.
 */
#include "core/catalogue/FileTypes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Encoding.h"
#include "core/decode/PrefixDecode.h"
#include "support/TempDir.h"

namespace {

// Takes ints so hex values and character literals can be mixed in one list; each value is cast to
// its low byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

// A plain string literal becomes a view that stops at its first NUL, so bytes after an embedded
// NUL are kept only when the caller passes a string_view with an explicit length, as the JFIF and
// StuffIt cases do.
std::vector<uint8_t> Text(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Takes the first vector by value so it can be extended in place and returned, which lets calls
// nest, as in the RIFF cases.
std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The header object of an ASF file: its GUID, a 64-bit size and the count of
// header objects, whose low byte tells the three Windows Media kinds apart.
std::vector<uint8_t> AsfHeader(int objects) {
    // Sixteen GUID bytes and eight size bytes come first, so the object count lands at index 24,
    // followed by three zero bytes for 28 bytes in all.
    return Bytes({0x30, 0x26, 0xB2, 0x75, 0x8E,    0x66, 0xCF, 0x11, 0xA6, 0xD9,
                  0x00, 0xAA, 0x00, 0x62, 0xCE,    0x6C, 0x1F, 0x14, 0x00, 0x00,
                  0x00, 0x00, 0x00, 0x00, objects, 0x00, 0x00, 0x00});
}

// One row per byte start: a label printed on failure, the bytes, and the type number
// MatchSignature should return, where 0 means no match.
struct SignatureCase {
    const char* name;
    std::vector<uint8_t> bytes;
    int type;
};

// Starts of real files of each kind (their published magic numbers and the
// header fields that follow), and near misses.
TEST(FileTypesTest, SignaturesOfRealFileStarts) {
    // Near misses expect 0: a JPEG whose fourth byte is neither of the two application markers,
    // RIFF with an unlisted form, a ZIP end record, a cut-off ZIP start, and text.
    const SignatureCase cases[] = {
        {"JFIF",
         Join(Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10}), Text(std::string_view("JFIF\0\1\1", 7))),
         1},
        {"Exif",
         Join(Bytes({0xFF, 0xD8, 0xFF, 0xE1, 0x1A, 0x2B}), Text(std::string_view("Exif\0\0", 6))),
         1},
        {"JPEG with another marker", Bytes({0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00}), 0},
        {"GIF87a", Text("GIF87a\x10\x00\x10\x00"), 3},
        {"GIF89a", Text("GIF89a\x10\x00\x10\x00"), 3},
        {"RIFF WAVE", Join(Text("RIFF"), Join(Bytes({0x24, 0x08, 0, 0}), Text("WAVEfmt "))), 4},
        {"RIFF AVI", Join(Text("RIFF"), Join(Bytes({0x24, 0x08, 0, 0}), Text("AVI LIST"))), 5},
        {"RIFF WEBP", Join(Text("RIFF"), Join(Bytes({0x24, 0x08, 0, 0}), Text("WEBPVP8 "))), 0},
        {"BMP", Join(Text("BM"), Bytes({0x36, 0x10, 0, 0, 0, 0, 0, 0, 0x36, 0})), 6},
        {"OLE compound document", Bytes({0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}), 43},
        {"MIDI", Join(Text("MThd"), Bytes({0, 0, 0, 6, 0, 1})), 8},
        {"DOS program", Join(Text("MZ"), Bytes({0x90, 0x00, 0x03, 0x00, 0x00, 0x00})), 9},
        {"PostScript", Text("%!PS-Adobe\r\n"), 11},
        {"Sun audio", Join(Text(".snd"), Bytes({0, 0, 0, 0x18})), 12},
        {"MPEG program stream", Bytes({0x00, 0x00, 0x01, 0xBA, 0x44}), 15},
        {"MPEG video", Bytes({0x00, 0x00, 0x01, 0xB3, 0x16}), 15},
        {"PNG", Join(Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}), Bytes({0, 0, 0, 0x0D})),
         18},
        {"RAR", Join(Text("Rar!"), Bytes({0x1A, 0x07, 0x00, 0xCF})), 39},
        {"ZIP", Join(Text("PK"), Bytes({0x03, 0x04, 0x14, 0x00})), 2},
        {"ZIP end record only", Join(Text("PK"), Bytes({0x05, 0x06})), 0},
        {"TIFF little-endian", Join(Text("II*"), Bytes({0x00, 0x08, 0, 0, 0, 0x10, 0})), 20},
        {"TIFF big-endian", Join(Text("MM"), Bytes({0x00, 0x2A, 0, 0, 0, 0x08})), 20},
        {"PDF with CR", Text("%PDF-1.3\r%"), 44},
        {"ID3v2.3 tag", Join(Text("ID3"), Bytes({0x03, 0x00, 0x00})), 46},
        {"ID3v2.4 tag", Join(Text("ID3"), Bytes({0x04, 0x00, 0x00})), 46},
        {"Photoshop", Join(Text("8BPS"), Bytes({0, 1, 0, 0, 0, 0})), 47},
        {"StuffIt", Text(std::string_view("SIT!\0\0", 6)), 25},
        {"Ogg", Join(Text("OggS"), Bytes({0x00, 0x02})), 61},
        {"ASF, eight header objects", AsfHeader(8), 56},
        {"ASF, seven header objects", AsfHeader(7), 57},
        {"ASF, five header objects", AsfHeader(5), 57},
        {"ASF, other header", AsfHeader(6), 62},
        {"plain text", Text("Hello, this is text."), 0},
        {"a cut-off ZIP start", Join(Text("PK"), Bytes({0x03})), 0},
        {"nothing", {}, 0},
    };
    // The size is passed as int; the empty case passes size 0, so no byte of its buffer may be
    // read.
    for (const auto& c : cases)
        EXPECT_EQ(MatchSignature(c.bytes.data(), static_cast<int>(c.bytes.size())), c.type)
            << c.name;
}

std::string ReadFixture(const std::string& name) {
    // Binary mode keeps the stored line ends, which Lines and the decoders see as they are; a file
    // that cannot be opened yields an empty string, which the callers' empty checks then catch.
    std::ifstream in(std::string(QDX_FIXTURES_DIR) + "/filetypes/" + name, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Splits after each '\n' and keeps it on the line, so "ab\ncd" gives "ab\n" and "cd".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // With no newline left, end points at the last character, so the final fragment is taken
        // whole and the loop ends.
        if (end == std::string::npos) end = text.size() - 1;
        lines.push_back(text.substr(start, end + 1 - start));
        start = end + 1;
    }
    return lines;
}

// The first data line of an encoded fixture: after the begin line, the yEnc
// header or the BNews header; the first line for Base64; the line with the
// opening colon for BinHex.
std::string FirstDataLine(const std::string& text, int encoding) {
    // The rfind calls with position 0 are prefix tests; a marker on the last line has no line
    // after it, so the scan goes on and may end with an empty string.
    const auto lines = Lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        switch (encoding) {
            case ENC_UU:
            case ENC_XX:
                if (line.rfind("begin ", 0) == 0 && i + 1 < lines.size()) return lines[i + 1];
                break;
            case ENC_BASE64:
                // Base64 fixtures carry no header, so the first line is taken as it is.
                return line;
            case ENC_YENC:
                if (line.rfind("=ybegin ", 0) == 0 && i + 1 < lines.size()) return lines[i + 1];
                break;
            case ENC_BINHEX:
                if (line.rfind(":", 0) == 0) return line;
                break;
            case ENC_BNEWS:
                if (line.rfind("<<BPST ", 0) == 0 && i + 1 < lines.size()) return lines[i + 1];
                break;
        }
    }
    return {};
}

struct EncodedFixture {
    const char* file;
    int encoding;
};

// BinHex is left out because its stream starts with the Macintosh header rather than the file's
// bytes; its own tests follow.
constexpr EncodedFixture kEncodings[] = {
    {".uue", ENC_UU},    {".xxe", ENC_XX},      {".b64", ENC_BASE64},
    {".yenc", ENC_YENC}, {".bnews", ENC_BNEWS},
};

// Real encoders' first lines decode to the file's first bytes and prove its
// type, whatever the encoding.
TEST(FileTypesTest, DetectsTypeFromFirstLineOfEachEncoding) {
    // Each original file pairs the type number DetectTypeFromData should store with the extension
    // text it should return.
    const struct {
        const char* original;
        int type;
        std::string_view extension;
    } files[] = {{"pic.png", 18, "png"}, {"pack.zip", 2, "zip"}};
    for (const auto& f : files) {
        const std::string original = ReadFixture(f.original);
        // The decoded prefix is compared with the first 25 bytes of the original, so a shorter
        // fixture would make the comparison meaningless.
        ASSERT_GE(original.size(), 25u);
        for (const auto& e : kEncodings) {
            const std::string name = std::string(f.original) + e.file;
            const std::string line = FirstDataLine(ReadFixture(name), e.encoding);
            ASSERT_FALSE(line.empty()) << name;

            // The buffer is larger than the 25 bytes requested, so a decoder that wrote past its
            // limit would still stay inside the array.
            uint8_t bytes[32] = {};
            const int n =
                DecodeLinePrefix(line.data(), static_cast<int>(line.size()), e.encoding, bytes, 25);
            EXPECT_EQ(n, 25) << name;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(n)),
                      original.substr(0, static_cast<size_t>(n)))
                << name;

            // -1 is a value no call leaves behind, so the later check proves the type was written.
            int type = -1;
            EXPECT_EQ(
                DetectTypeFromData(line.data(), static_cast<int>(line.size()), e.encoding, &type),
                f.extension)
                << name;
            EXPECT_EQ(type, f.type) << name;
        }
    }
}

// A BinHex stream starts with the Macintosh header (name length, name,
// version), never with the file's own bytes, so its prefix decodes to that
// header and proves no type.
TEST(FileTypesTest, BinHexPrefixIsTheMacintoshHeader) {
    const std::string line = FirstDataLine(ReadFixture("pic.png.hqx"), ENC_BINHEX);
    ASSERT_FALSE(line.empty());
    uint8_t bytes[32] = {};
    const int n =
        DecodeLinePrefix(line.data(), static_cast<int>(line.size()), ENC_BINHEX, bytes, 25);
    // Bytes 0 to 16 are checked below: the name length 7, the seven name characters, a zero
    // version, then eight type and creator characters.
    ASSERT_EQ(n, 25);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 1), 7), "pic.png");
    EXPECT_EQ(bytes[8], 0);  // version
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 9), 8), "TEXTMACA");
    int type = -1;
    // A length of -1 has the function measure the line itself; type becomes 0 even though no type
    // is found.
    EXPECT_TRUE(DetectTypeFromData(line.data(), -1, ENC_BINHEX, &type).empty());
    EXPECT_EQ(type, 0);
}

TEST(FileTypesTest, BinHexRunLengthExpandsInThePrefix) {
    // 0x2B 0x90 0x00 0x90 0x05: a literal 0x90 repeated to five in all.
    // Six-bit groups of those bytes in the BinHex alphabet:
    const std::string alphabet =
        "!\"#$%&'()*+,-012345689@ABCDEFGHIJKLMNPQRSTUVXYZ[`abcdefhijklmpqr";
    // The trailing 0x41 pads the second group to three bytes so both groups encode whole, giving
    // eight characters after the colon.
    const uint8_t raw[6] = {0x2B, 0x90, 0x00, 0x90, 0x05, 0x41};
    std::string line = ":";
    for (int g = 0; g < 2; ++g) {
        // Packs three bytes big-endian into 24 bits; the first group is 0x2B9000, whose top six
        // bits give alphabet index 10.
        const uint32_t v = (raw[g * 3] << 16) | (raw[g * 3 + 1] << 8) | raw[g * 3 + 2];
        // Emits the highest six bits first, four characters per group, in the order a BinHex
        // decoder reads them.
        for (int k = 3; k >= 0; --k) line += alphabet[(v >> (6 * k)) & 63];
    }
    uint8_t bytes[16] = {};
    const int n =
        DecodeLinePrefix(line.data(), static_cast<int>(line.size()), ENC_BINHEX, bytes, 16);
    // Six raw bytes decode to seven: 0x2B, the 0x90 repeated to five by the count 5, and 0x41; the
    // marker pair 0x90 0x00 stands for a single literal 0x90.
    ASSERT_EQ(n, 7);
    EXPECT_EQ(bytes[0], 0x2B);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(bytes[i], 0x90) << i;
    EXPECT_EQ(bytes[6], 0x41);
}

TEST(FileTypesTest, ShortLinesAndTextEncodingsAreNotExamined) {
    const std::string line = FirstDataLine(ReadFixture("pic.png.b64"), ENC_BASE64);
    int type = -1;
    // Fifteen characters of Base64 are below the length that is examined, so nothing is returned
    // and type is set to 0; at sixteen the PNG start is found.
    EXPECT_TRUE(DetectTypeFromData(line.data(), 15, ENC_BASE64, &type).empty());
    EXPECT_EQ(type, 0);
    EXPECT_FALSE(DetectTypeFromData(line.data(), 16, ENC_BASE64, &type).empty());
    EXPECT_EQ(type, 18);
    // Fifteen characters and a line end are still fifteen characters.
    const std::string fifteen = line.substr(0, 15) + "\r\n";
    EXPECT_TRUE(DetectTypeFromData(fifteen.data(), -1, ENC_BASE64, &type).empty());
    // No encoding, quoted-printable and text lines are never decoded for a type, even when the
    // same Base64 line is passed.
    EXPECT_TRUE(DetectTypeFromData(line.data(), -1, ENC_NONE, &type).empty());
    EXPECT_TRUE(DetectTypeFromData(line.data(), -1, ENC_QP, &type).empty());
    EXPECT_TRUE(DetectTypeFromData(line.data(), -1, ENC_TEXT, &type).empty());
    // A null line with the length left to be measured yields an empty result rather than a read.
    EXPECT_TRUE(DetectTypeFromData(nullptr, -1, ENC_BASE64, &type).empty());
}

TEST(FileTypesTest, SeveralEncodingBitsTryEachDecoder) {
    // The scanner may ask with the bits of a line that looks like more than
    // one encoding; the decoder that proves a type wins.
    const std::string line = FirstDataLine(ReadFixture("pic.png.b64"), ENC_BASE64);
    int type = -1;
    EXPECT_EQ(DetectTypeFromData(line.data(), -1, ENC_UU | ENC_BASE64, &type), "png");
    EXPECT_EQ(type, 18);
}

TEST(FileTypesTest, UULengthCharacterLimitsTheDecodedBytes) {
    // "#" announces 3 bytes: only four data characters are read, though the
    // line goes on (the data of "CETxyzxyzxyz" from uuencode).
    const std::string line = "#0T54>'EZ>'EZ>'EZ\n";
    uint8_t bytes[32] = {};
    // "#" has value 3 in the uuencode alphabet, so three bytes come back although the line holds
    // more groups.
    EXPECT_EQ(DecodeLinePrefix(line.data(), -1, ENC_UU, bytes, 25), 3);
    EXPECT_EQ(bytes[0], 'C');
    EXPECT_EQ(bytes[1], 'E');
    EXPECT_EQ(bytes[2], 'T');
    // A length character above 45 ("N" is 46) or outside the alphabet gives nothing.
    EXPECT_EQ(DecodeLinePrefix("N0T54>'EZ>'EZ>'EZ", -1, ENC_UU, bytes, 25), 0);
    // Adjacent literals keep the \x01 escape from swallowing the following hex-like characters.
    EXPECT_EQ(DecodeLinePrefix("\x01"
                               "0T54>'EZ>'EZ>'EZ",
                               -1, ENC_UU, bytes, 25),
              0);
}

// Every byte sequence is safe to examine.
TEST(FileTypesTest, ArbitraryBytesNeverOverrun) {
    std::vector<char> line(600);
    // A fixed seed makes every run feed the same bytes, so a failure can be repeated.
    uint32_t seed = 12345;
    for (int round = 0; round < 2000; ++round) {
        // The length comes from the seed before the round's bytes are drawn, so it ranges from 0
        // to 599 and always fits the 600-byte vector.
        const int length = static_cast<int>(seed % 600);
        for (int i = 0; i < length; ++i) {
            // A linear congruential step; the byte is taken from bits 16 upward, since the low
            // bits of such a generator repeat quickly.
            seed = seed * 1103515245u + 12345u;
            line[static_cast<size_t>(i)] = static_cast<char>(seed >> 16);
        }
        for (int encoding : {ENC_UU, ENC_XX, ENC_BASE64, ENC_BINHEX, ENC_YENC, ENC_BNEWS}) {
            // Left uninitialised and sized exactly to the limit passed, so any write beyond 25
            // bytes would land outside it.
            uint8_t bytes[25];
            const int n = DecodeLinePrefix(line.data(), length, encoding, bytes, 25);
            EXPECT_GE(n, 0);
            EXPECT_LE(n, 25);
            int type = 0;
            // The return is ignored; only the stored type is checked, which must stay a valid
            // table index.
            DetectTypeFromData(line.data(), length, encoding, &type);
            EXPECT_GE(type, 0);
            EXPECT_LT(type, kFileTypeCount);
        }
        // Advances once more so that a round with length 0 still changes the next length.
        seed = seed * 1103515245u + 12345u;
    }
}

TEST(FileTypesTest, AddExtensionFitsTheNameToTheType) {
    const struct {
        const char* name;
        int type;
        const char* result;
    } cases[] = {
        {"picture", 1, "picture.jpg"},      {"photo.jpeg", 1, "photo.jpg"},
        {"archive.r01", 39, "archive.r01"}, {"archive.s02", 39, "archive.s02"},
        {"archive.001", 39, "archive.001"}, {"archive.zip", 39, "archive.rar"},
        {"backup.a03", 34, "backup.a03"},   {"backup.zip", 34, "backup.arj"},
        {"backup.c04", 49, "backup.c04"},   {"backup.a05", 49, "backup.a05"},
        {"backup.r05", 49, "backup.ace"},   {"lib.j06", 48, "lib.j06"},
        {"lib.dll", 9, "lib.dll"},          {"SETUP.EXE", 9, "SETUP.EXE"},
        {"tool.bin", 9, "tool.exe"},        {"sheet.xls", 43, "sheet.xls"},
        {"notes.txt", 43, "notes.doc"},     {"clip.wma", 56, "clip.wma"},
        {"clip.avi", 57, "clip.wma"},       {"readme", 22, "readme"},
        {"readme.nfo", 22, "readme.nfo"},   {"data.bin", 0, "data.bin"},
        {"noext", 39, "noext.rar"},
    };
    for (const auto& c : cases) EXPECT_EQ(AddExtension(c.name, c.type), c.result) << c.name;
}

TEST(FileTypesTest, MimeTypesSelectTypes) {
    const struct {
        const char* contentType;
        int type;
    } cases[] = {
        {"image/jpeg", 1},
        {"IMAGE/JPEG", 1},
        {"image/gif", 3},
        {"image/tiff", 20},
        {"image/x-ms-bmp", 6},
        {"image/png", 0},
        {"audio/basic", 36},
        {"audio/x-wav", 4},
        {"audio/midi", 8},
        {"audio/x-aiff", 14},
        {"audio/x-voc", 13},
        {"audio/x-mpeg", 15},
        {"audio/ogg", 0},
        {"application/octet-stream", 31},
        {"application/postscript", 11},
        {"application/rtf", 21},
        {"application/x-stuffit", 25},
        {"application/x-zip-compressed", 2},
        {"application/zip", 2},
        {"application/x-shar", 26},
        {"application/x-tar", 27},
        {"application/x-gtar", 28},
        {"application/x-compress", 29},
        {"application/x-gzip", 30},
        {"application/mac-binhex40", MIME_BINHEX},
        {"application/ms-tnef", 45},
        {"application/msword", 43},
        {"application/ms-excel", 43},
        {"application/ms-powerpoint", 43},
        {"application/ms-works", 43},
        {"application/applefile", 60},
        {"application/pdf", 32},
        {"application/", 32},
        {"video/mpeg", 15},
        {"video/x-msvideo", 5},
        {"video/quicktime", 19},
        {"video/mp4", 35},
        {"media clip/anything", 0},
        {"multipart/appledouble; boundary=x", 60},
        {"multipart/mixed", 0},
        {"text/plain; charset=us-ascii", 22},
        {"text/html", 23},
        {"text/enriched", 0},
        {"message/partial", 0},
        {"image/jp", 0},
        {"image", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MimeTypeToDataType(c.contentType), c.type) << c.contentType;
}

TEST(FileTypesTest, TypeTableNamesAndDetectionKeys) {
    // The "DetectTypes" keys, in index order.
    const char* keys[] = {"---",  "jpg", "zip", "gif", "wav", "avi", "bmp", "doc",   "mid",
                          "exe",  "hlp", "ps",  "au",  "voc", "aif", "mpg", "lha",   "zoo",
                          "png",  "mov", "tif", "rtf", "txt", "htm", "hqx", "sit",   "sh",
                          "tar",  "tgz", "z",   "gz",  "oct", "app", "img", "arj",   "vid",
                          "aud",  "snd", "ra",  "rar", "pcx", "wri", "pic", "MSapp", "pdf",
                          "mapi", "mp3", "psd", "jar", "ace", "iff", "vqf", "wmf",   "prz",
                          "ram",  "sid", "wmv", "wma", "xif", "7z",  "apl", "ogg",   "asf"};
    // Ties the key list to the table size at compile time, so adding a type without a key fails to
    // build.
    static_assert(std::size(keys) == kFileTypeCount);
    for (int t = 0; t < kFileTypeCount; ++t) EXPECT_EQ(TypeShortName(t), keys[t]) << t;
    EXPECT_EQ(TypeExtension(43), "doc");
    EXPECT_EQ(TypeExtension(1), "jpg");
    // Indexes outside 0 to kFileTypeCount-1 give empty strings rather than reading past the table.
    EXPECT_TRUE(TypeShortName(-1).empty());
    EXPECT_TRUE(TypeExtension(63).empty());
    EXPECT_EQ(TypeDescription(1), "image file");
    EXPECT_EQ(TypeDescription(39), "archive file");
    EXPECT_TRUE(TypeDescription(22).empty());

    // Every detection row names a type once; the allowed texts of the rows
    // that have them.
    std::vector<int> seen(kFileTypeCount, 0);
    // Counts each row's type; every type must lie in 1 to kFileTypeCount-1 and appear in at most
    // one row.
    for (const auto& row : kDetectionRows) {
        ASSERT_GT(row.nType, 0);
        ASSERT_LT(row.nType, kFileTypeCount);
        EXPECT_EQ(++seen[static_cast<size_t>(row.nType)], 1) << row.nType;
    }
    EXPECT_EQ(kDetectionRows[24].strAllowed, "WMA, WMV");
    EXPECT_EQ(DetectionRowLabel(kDetectionRows[3]), ".jpg image file");
    EXPECT_EQ(DetectionRowExtensions(kDetectionRows[3]), "JPG");
    EXPECT_EQ(DetectionRowLabel(kDetectionRows[52]), ".zoo archive file");
    EXPECT_EQ(DetectionRowExtensions(kDetectionRows[31]), "DOC / PPT, XLS");
    EXPECT_EQ(kDetectionRows[46].nType, 39);
    EXPECT_EQ(kDetectionRows[46].strAllowed, "R##, S##");

    // Signature lengths stay between 4 and 25, so the 25-byte prefix decoded from a line is always
    // long enough to match any of them.
    for (const CSignature& s : kSignatures) {
        EXPECT_GT(s.nLength, 3);
        EXPECT_LE(s.nLength, 25);
    }
    CDetectTypes switches;
    // A fresh switch set enables every valid type, 0 and 62 included; 63 is past the table and
    // reads as disabled.
    EXPECT_TRUE(switches.IsEnabled(0));
    EXPECT_TRUE(switches.IsEnabled(62));
    EXPECT_FALSE(switches.IsEnabled(63));
    switches.Enable(18, false);
    EXPECT_FALSE(switches.IsEnabled(18));
}

}  // namespace
