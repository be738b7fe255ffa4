/*
 * Holds the file type tables and the lookups built on them: short names and extensions indexed by
 * type number, the rows listing detectable types by category, byte signatures that recognise a
 * file from its first decoded bytes, and a MIME content type map. DetectTypeFromData decodes the
 * start of an encoded line and passes the bytes to MatchSignature, which tries only the signatures
 * that the first byte allows, using an index built at compile time. AddExtension then gives a name
 * the extension of a type unless its current extension is one the type accepts. Everywhere a type
 * is its position in kTypes.
 */
#include "core/catalogue/FileTypes.h"

#include <cstring>

#include "core/Encoding.h"
#include "core/decode/PrefixDecode.h"
#include "core/io/LineEnds.h"
#include "core/io/TextChars.h"

namespace {

// A type's short name and the extension naming writes for it; they differ only in the MSapp row,
// whose outputs get doc.
struct CTypeEntry {
    std::string_view strShortName;
    std::string_view strExtension;
};

// The position in this array is the type number used by the signatures, the detection rows and the
// MIME map, so entries cannot be reordered or inserted in the middle.
constexpr std::array<CTypeEntry, kFileTypeCount> kTypes = {{
    {"---", "---"},   {"jpg", "jpg"}, {"zip", "zip"}, {"gif", "gif"},   {"wav", "wav"},
    {"avi", "avi"},   {"bmp", "bmp"}, {"doc", "doc"}, {"mid", "mid"},   {"exe", "exe"},
    {"hlp", "hlp"},   {"ps", "ps"},   {"au", "au"},   {"voc", "voc"},   {"aif", "aif"},
    {"mpg", "mpg"},   {"lha", "lha"}, {"zoo", "zoo"}, {"png", "png"},   {"mov", "mov"},
    {"tif", "tif"},   {"rtf", "rtf"}, {"txt", "txt"}, {"htm", "htm"},   {"hqx", "hqx"},
    {"sit", "sit"},   {"sh", "sh"},   {"tar", "tar"}, {"tgz", "tgz"},   {"z", "z"},
    {"gz", "gz"},     {"oct", "oct"}, {"app", "app"}, {"img", "img"},   {"arj", "arj"},
    {"vid", "vid"},   {"aud", "aud"}, {"snd", "snd"}, {"ra", "ra"},     {"rar", "rar"},
    {"pcx", "pcx"},   {"wri", "wri"}, {"pic", "pic"}, {"MSapp", "doc"}, {"pdf", "pdf"},
    {"mapi", "mapi"}, {"mp3", "mp3"}, {"psd", "psd"}, {"jar", "jar"},   {"ace", "ace"},
    {"iff", "iff"},   {"vqf", "vqf"}, {"wmf", "wmf"}, {"prz", "prz"},   {"ram", "ram"},
    {"sid", "sid"},   {"wmv", "wmv"}, {"wma", "wma"}, {"xif", "xif"},   {"7z", "7z"},
    {"apl", "apl"},   {"ogg", "ogg"}, {"asf", "asf"},
}};

// The categories of the detection rows; several rows share each text, and TypeDescription returns
// it.
constexpr std::string_view kImage = "image file";
constexpr std::string_view kAudio = "audio file";
constexpr std::string_view kVideo = "audio/video file";
constexpr std::string_view kDocument = "document";
constexpr std::string_view kProgram = "executable";
constexpr std::string_view kWeb = "web document";
constexpr std::string_view kArchive = "archive file";

// Hex text ("FF D8 ...") to bytes at compile time; an empty mask is all FF.
constexpr int HexDigit(char c) {
    // Reads upper- and lower-case hex letters; Sig passes it only the two digits of each byte.
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c - 'a' + 10;
}

// Each byte is two hex digits plus one separator, read in steps of three: "50 4B" has five
// characters, so i takes 0 and 3 and gives two bytes. A mask byte 00 lets that position match
// anything and F0 compares only the high nibble. Because kSignatures is constexpr, the throw turns
// a length mismatch into a compile error.
constexpr CSignature Sig(int type, std::string_view pattern, std::string_view mask) {
    CSignature s{};
    s.nType = type;
    if (!mask.empty() && mask.size() != pattern.size()) throw "mask and pattern differ in length";
    int n = 0;
    for (size_t i = 0; i + 1 < pattern.size(); i += 3)
        s.pattern[n++] = static_cast<uint8_t>(HexDigit(pattern[i]) * 16 + HexDigit(pattern[i + 1]));
    s.nLength = n;
    for (int j = 0; j < n; ++j) {
        const size_t i = static_cast<size_t>(j) * 3;
        // An empty mask compares every bit of every byte.
        s.mask[j] = mask.empty()
                        ? 0xFF
                        : static_cast<uint8_t>(HexDigit(mask[i]) * 16 + HexDigit(mask[i + 1]));
    }
    return s;
}

}  // namespace

// Each row names a type by its kTypes position, its category and the other extensions accepted for
// it; the functions below read the first row with a given type.
const std::array<CDetectionRow, 53> kDetectionRows = {{
    {6, kImage, ""},
    {3, kImage, ""},
    {33, kImage, ""},
    {1, kImage, ""},
    {40, kImage, ""},
    {42, kImage, ""},
    {18, kImage, ""},
    {11, kImage, ""},
    {47, kImage, ""},
    {20, kImage, ""},
    {52, kImage, ""},
    {58, kImage, ""},
    {14, kAudio, ""},
    {55, kAudio, ""},
    {12, kAudio, ""},
    {8, kAudio, ""},
    {46, kAudio, ""},
    {31, kAudio, ""},
    {61, kAudio, ""},
    {38, kAudio, ""},
    {13, kAudio, ""},
    {51, kAudio, ""},
    {4, kAudio, ""},
    {57, kAudio, ""},
    {62, kVideo, "WMA, WMV"},
    {5, kVideo, ""},
    {19, kVideo, ""},
    {15, kVideo, ""},
    {54, kVideo, ""},
    {56, kVideo, ""},
    {50, kVideo, ""},
    {7, kDocument, "PPT, XLS"},
    {10, kDocument, ""},
    {44, kDocument, ""},
    {53, kDocument, ""},
    {21, kDocument, ""},
    {41, kDocument, ""},
    {9, kProgram, "DLL, COM, VXD, SCR, DRV"},
    {26, kProgram, ""},
    {23, kWeb, ""},
    {49, kArchive, "AC#"},
    {34, kArchive, "A##"},
    {30, kArchive, ""},
    {24, kArchive, ""},
    {48, kArchive, "J##"},
    {16, kArchive, ""},
    {39, kArchive, "R##, S##"},
    {25, kArchive, ""},
    {27, kArchive, ""},
    {29, kArchive, ""},
    {2, kArchive, ""},
    {59, kArchive, ""},
    {17, kArchive, ""},
}};

// MatchSignature returns the first entry that matches in this order, so an entry has to come
// before any shorter entry that also matches its bytes; the longest entry has 25 bytes, the most
// MatchSignature compares.
constexpr std::array<CSignature, 57> kSignatures = {{
    Sig(1, "FF D8 FF E0 00 10 4A 46 49 46 00",
        "FF FF FF FF 00 00 FF FF FF FF FF"),  // jpg
    Sig(2, "50 4B 03 04",
        ""),  // zip
    Sig(3, "47 49 46 38 39 61",
        "FF FF FF FF F1 FF"),  // gif
    Sig(4, "52 49 46 46 00 00 00 00 57 41 56 45",
        "FF FF FF FF 00 00 00 00 FF FF FF FF"),  // wav
    Sig(5, "52 49 46 46 00 00 00 00 41 56 49 20",
        "FF FF FF FF 00 00 00 00 FF FF FF FF"),  // avi
    Sig(6, "42 4D FF FF FF 00 00",
        "FF FF 00 00 00 00 FF"),  // bmp
    Sig(43, "D0 CF 11 E0 A1 B1 1A E1",
        ""),  // MSapp
    Sig(7, "DB A5 2D 00 78 40 09 04",
        ""),  // doc
    Sig(8, "4D 54 68 64 00 00 00",
        ""),  // mid
    Sig(9, "4D 5A FF 01 00 00",
        "FF FF 00 00 00 FF"),  // exe
    Sig(10, "3F 5F 03 00",
        ""),  // hlp
    Sig(10, "4C 4E 02 00",
        ""),  // hlp
    Sig(11, "25 21 50 53 2D 41 64 6F 62 65 0D 0A",
        ""),  // ps
    Sig(11, "C5 D0 D3 C6 FF 00 00 00",
        "FF FF FF FF 00 FF FF FF"),  // ps
    Sig(12, "2E 73 6E 64 00 00",
        ""),  // au
    Sig(13, "43 72 65 61 74 69 76 65 20 56 6F 69",
        ""),  // voc
    Sig(14, "46 4F 52 4D 00 00 00 00 41 49 46",
        "FF FF FF FF FF 00 00 00 00 00 FF"),  // aif
    Sig(15, "00 00 01 B3",
        ""),  // mpg
    Sig(15, "00 00 01 BA",
        ""),  // mpg
    Sig(16, "00 00 2D 6C 68 35 2D",
        "00 00 0F FF FF F0 FF"),  // lha
    Sig(17, "5A 4F 4F 20 32 2E 31 30 20 41",
        ""),  // zoo
    Sig(18, "89 50 4E 47 0D 0A 1A 0A 00",
        ""),  // png
    Sig(34, "60 EA 20 00 1E 00 01 00 14",
        "FF FF F0 FF FF F0 FF F0 F0"),  // arj
    Sig(38, "2E 72 61 FD 00 0F 00",
        "FF FF FF FF FF F0 FF"),  // ra
    Sig(54, "2E 52 4D 46 00 00 00",
        "FF FF FF FF FF F0 FF"),  // ram
    Sig(39, "52 61 72 21 1A 07 00",
        ""),  // rar
    Sig(58, "49 49 2A 00 FF FF FF 00 20 65 58 74 65 6E 64 65",
        "FF FF FF FF 00 00 00 F7 FF FF FF FF FF FF FF FF"),  // xif
    Sig(58, "49 49 2A 00 FF FF FF 00 58 45 52 4F 58 20 44 49",
        "FF FF FF FF 00 00 00 F7 FF FF FF FF FF FF FF FF"),  // xif
    Sig(20, "49 49 2A 00 FF FF FF 00",
        "FF FF FF FF 00 00 00 F7"),  // tif
    Sig(20, "4D 4D 00 2A 00 00 FF 00",
        "FF FF FF FF 00 00 00 F7"),  // tif
    Sig(40, "0A 0F 01 0F 00 00 00 00 DB 00",
        "FF F0 FF 00 FF FF FF FF 00 F0"),  // pcx
    Sig(41, "31 BE 00 00 00 AB 00 00 00",
        ""),  // wri
    Sig(42, "01 00 00 00 01 00 08 00 44 00 00 00 00 0C 7F 09 06",
        ""),  // pic
    Sig(19, "FF FF FF FF 6D 64 61 74",
        "00 00 00 00 FF FF FF FF"),  // mov
    Sig(19, "FF FF FF FF 6D 6F 6F 76",
        "00 00 00 00 FF FF FF FF"),  // mov
    Sig(44, "25 50 44 46 2D 31 2E 31 0D",
        "FF FF FF FF FF FF FF F0 FF"),  // pdf
    Sig(46, "FF FA 90 44 00 00 00 00",
        "FF FF FF FF 00 00 FF FF"),  // mp3
    Sig(46, "FF FB 90 44 00 00",
        "FF FF 00 00 FF FF"),  // mp3
    Sig(46, "49 44 33 03 00",
        "FF FF FF F0 FF"),  // mp3
    Sig(47, "38 42 50 53 00 01 00 00",
        ""),  // psd
    Sig(48, "FF FF FF FF 40 00 00 00 FF FF FF FF 00 00 1A 4A",
        "00 00 00 00 FF FF FF FF 00 00 00 00 FF FF FF FF"),  // jar
    Sig(49, "FF FF FF FF FF FF FF 2A 2A 41 43 45 2A 2A 0B",
        "00 00 00 00 FF FF 00 FF FF FF FF FF FF FF FF"),  // ace
    Sig(50, "46 4F 52 4D 00",
        ""),  // iff
    Sig(51, "54 57 49 4E 39 37 30 31 32 30 30 30 00 00 00 00 43 4F 4D 4D 00",
        "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 00 FF FF FF FF FF"),  // vqf
    Sig(52, "D7 CD C6 9A 00 00",
        ""),  // wmf
    Sig(52, "01 00 09 00 00 03",
        ""),  // wmf
    Sig(53, "00 01 0F 00 46 52 45 45 4C 41 4E 43 45 04 00",
        ""),  // prz
    Sig(1, "FF D8 FF E1 2E 87 45 78 69 66 00",
        "FF FF FF FF 00 00 FF FF FF FF FF"),  // jpg
    Sig(25, "53 49 54 21 00",
        ""),  // sit
    Sig(25, "53 74 75 66 66 49 74 20 28 63 29 31",
        ""),  // sit
    Sig(55, "50 53 49 44 00",
        ""),  // sid
    Sig(56, "30 26 B2 75 8E 66 CF 11 A6 D9 00 AA 00 62 CE 6C BD 03 00 00 00 00 00 00 08",
        "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 00 00 FF FF FF FF FF FF FF"),  // wmv
    Sig(57, "30 26 B2 75 8E 66 CF 11 A6 D9 00 AA 00 62 CE 6C BD 03 00 00 00 00 00 00 07",
        "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 00 00 FF FF FF FF FF FF FF"),  // wma
    Sig(57, "30 26 B2 75 8E 66 CF 11 A6 D9 00 AA 00 62 CE 6C BD 03 00 00 00 00 00 00 05",
        "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 00 00 FF FF FF FF FF FF FF"),  // wma
    Sig(59, "37 7A BC AF 27 1C 00 02",
        ""),  // 7z
    Sig(61, "4F 67 67 53 00",
        ""),  // ogg
    Sig(62, "30 26 B2 75 8E 66 CF 11 A6 D9 00 AA 00 62 CE 6C",
        ""),  // asf
}};

// Negative or too large types give an empty view.
std::string_view TypeShortName(int type) {
    if (type < 0 || type >= kFileTypeCount) return {};
    return kTypes[static_cast<size_t>(type)].strShortName;
}

std::string_view TypeExtension(int type) {
    if (type < 0 || type >= kFileTypeCount) return {};
    return kTypes[static_cast<size_t>(type)].strExtension;
}

// A type without a row gets an empty category.
std::string_view TypeDescription(int type) {
    for (const auto& row : kDetectionRows)
        if (row.nType == type) return row.strCategory;
    return {};
}

// Example: the row for type 39 gives ".rar archive file".
std::string DetectionRowLabel(const CDetectionRow& row) {
    std::string label = ".";
    label.append(TypeExtension(row.nType));
    label.push_back(' ');
    label.append(row.strCategory);
    return label;
}

// The same row gives "RAR / R##, S##": the extension upper-cased, then the accepted alternatives
// when the row has any.
std::string DetectionRowExtensions(const CDetectionRow& row) {
    std::string text;
    for (char c : TypeExtension(row.nType))
        text.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    if (!row.strAllowed.empty()) {
        text.append(" / ");
        text.append(row.strAllowed);
    }
    return text;
}

namespace {

// For every value of a data's first byte, the signatures that byte lets
// match, in table order: most data rules out all but a few at once.
struct CSignaturesByFirstByte {
    // Positions in kSignatures are stored in one byte each, which holds while the table has fewer
    // than 256 entries.
    std::array<std::array<uint8_t, kSignatures.size()>, 256> index{};
    std::array<uint8_t, 256> count{};
};

// A signature joins the list of byte b when b and its first pattern byte agree under its first
// mask byte, so a first mask byte 00 puts it in all 256 lists. The lists keep table order, so
// matching still follows the order of kSignatures.
constexpr CSignaturesByFirstByte MakeSignaturesByFirstByte() {
    CSignaturesByFirstByte table{};
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<size_t>(b);
        for (size_t i = 0; i < kSignatures.size(); ++i) {
            const CSignature& s = kSignatures[i];
            if (s.nLength > 0 && (b & s.mask[0]) != (s.pattern[0] & s.mask[0])) continue;
            table.index[byte][table.count[byte]++] = static_cast<uint8_t>(i);
        }
    }
    return table;
}

constexpr CSignaturesByFirstByte kSignaturesByFirstByte = MakeSignaturesByFirstByte();

}  // namespace

// Input shorter than a signature is padded with zero bytes, a null pointer or a negative length
// reads as all zeros, and bytes past the 25th are ignored. The candidates for d[0] already agree
// at byte 0, so the comparison starts at byte 1; 0 means no signature matched.
int MatchSignature(const uint8_t* data, int length) {
    // Bytes the line did not deliver compare as zero.
    uint8_t d[25] = {};
    const int n = length < 0 ? 0 : length > 25 ? 25 : length;
    if (data && n) std::memcpy(d, data, static_cast<size_t>(n));
    const auto& candidates = kSignaturesByFirstByte.index[d[0]];
    const int count = kSignaturesByFirstByte.count[d[0]];
    for (int k = 0; k < count; ++k) {
        const CSignature& s = kSignatures[candidates[static_cast<size_t>(k)]];
        bool match = true;
        for (int j = 1; j < s.nLength && match; ++j)
            match = (d[j] & s.mask[j]) == (s.pattern[j] & s.mask[j]);
        if (match) return s.nType;
    }
    return 0;
}

// The encoding is a set of ENC_ bits; each decodable one present is tried in the order below, and
// the first signature hit ends the search. Lines without an encoding, quoted-printable lines and
// lines with under 16 characters before the line end give nothing, and *type stays 0 unless a type
// is returned.
std::string_view DetectTypeFromData(const char* line, int length, int encoding, int* type) {
    int found = 0;
    if (type) *type = 0;
    if (!line) return {};
    if (length < 0) length = static_cast<int>(std::strlen(line));
    const int content = WithoutLineEnd(line, length);
    if (encoding == ENC_NONE || encoding == ENC_QP || content < 16) return {};

    static constexpr int kDecodable[] = {ENC_UU,     ENC_XX,   ENC_BASE64,
                                         ENC_BINHEX, ENC_YENC, ENC_BNEWS};
    for (int code : kDecodable) {
        if (!(encoding & code)) continue;
        uint8_t bytes[32] = {};
        // At most 25 bytes are decoded, the most MatchSignature compares.
        const int n = DecodeLinePrefix(line, content, code, bytes, 25);
        found = MatchSignature(bytes, n);
        if (found) break;
    }
    // A type outside kTypes has an empty extension and counts as no match.
    if (!found || TypeExtension(found).empty()) return {};
    if (type) *type = found;
    return TypeExtension(found);
}

namespace {

// ASCII letters only; other bytes pass through unchanged.
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

struct CMimeSubtype {
    std::string_view strWord;
    int nType;
};

struct CMimeType {
    std::string_view strWord;
    const CMimeSubtype* pSubtypes;
    size_t nSubtypes;
    int nOther;  // the index of a subtype not listed
};

constexpr CMimeSubtype kImageTypes[] = {{"tiff", 20}, {"jpeg", 1}, {"gif", 3}, {"x-MS-bmp", 6}};
constexpr CMimeSubtype kAudioTypes[] = {{"basic", 36}, {"x-wav", 4}, {"x-aiff", 14},
                                        {"x-voc", 13}, {"midi", 8},  {"x-mpeg", 15}};
constexpr CMimeSubtype kApplicationTypes[] = {
    {"octet-stream", 31},  {"postscript", 11},      {"rtf", 21},    {"mac-binhex40", MIME_BINHEX},
    {"x-stuffit", 25},     {"x-zip-compressed", 2}, {"x-shar", 26}, {"x-tar", 27},
    {"x-gtar", 28},        {"x-compress", 29},      {"x-gzip", 30}, {"Zip", 2},
    {"applefile", 60},     {"ms-tnef", 45},         {"msword", 43}, {"ms-excel", 43},
    {"ms-powerpoint", 43}, {"ms-works", 43}};
constexpr CMimeSubtype kVideoTypes[] = {{"mpeg", 15}, {"x-msvideo", 5}, {"quicktime", 19}};
constexpr CMimeSubtype kMultipartTypes[] = {{"appledouble", 60}};
constexpr CMimeSubtype kTextTypes[] = {{"plain", 22}, {"html", 23}};

// Major types are matched by prefix, case-insensitively, in this order; once a prefix matches, a
// missing subtype gives that entry's nOther and the later entries are not tried.
constexpr CMimeType kMimeTypes[] = {
    {"image/", kImageTypes, std::size(kImageTypes), 0},
    {"audio/", kAudioTypes, std::size(kAudioTypes), 0},
    {"application/", kApplicationTypes, std::size(kApplicationTypes), 32},
    {"video/", kVideoTypes, std::size(kVideoTypes), 35},
    {"media clip/", nullptr, 0, 0},
    {"multipart/", kMultipartTypes, std::size(kMultipartTypes), 0},
    {"text/", kTextTypes, std::size(kTextTypes), 0},
};

}  // namespace

// Example: "Audio/x-wav; name=a" matches audio/, then x-wav by prefix, and gives 4; "video/x-flv"
// matches no subtype and gives 35; an unknown major type gives 0. Subtypes are prefixes too, so
// the first listed one that fits wins.
int MimeTypeToDataType(std::string_view contentType) {
    for (const CMimeType& t : kMimeTypes) {
        if (!StartsWithNoCase(contentType, t.strWord)) continue;
        const std::string_view sub = contentType.substr(t.strWord.size());
        for (size_t i = 0; i < t.nSubtypes; ++i)
            if (StartsWithNoCase(sub, t.pSubtypes[i].strWord)) return t.pSubtypes[i].nType;
        return t.nOther;
    }
    return 0;
}

// Examples: photo.dat as type 1 becomes photo.jpg, a name without a dot gains one, and a.JPEG also
// becomes a.jpg, since only the types in the switch keep an existing extension. setup.dll as
// TYPE_EXE, and backup.r01 or backup.001 as TYPE_RAR, stay as they are.
std::string AddExtension(std::string_view name, int type) {
    // Type 0 and types outside the table leave the name unchanged.
    if (type <= 0 || type >= kFileTypeCount) return std::string(name);
    // A text file keeps whatever extension it has, or none.
    if (type == TYPE_TXT) return std::string(name);

    std::string stem;  // the name up to and including its last dot
    std::string ext;   // "." and at most three characters, upper-cased
    // Only the first three characters after the last dot are kept, so x.docx is tested as .DOC.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        stem.assign(name);
        stem += '.';
    } else {
        stem.assign(name.substr(0, dot + 1));
        ext.push_back('.');
        for (char c : name.substr(dot + 1, 3)) ext.push_back(Upper(c));
    }
    auto extIsOneOf = [&](std::initializer_list<std::string_view> list) {
        for (std::string_view e : list)
            if (ext == e) return true;
        return false;
    };
    // True when the first extension character is a digit or one of the given letters; a name
    // ending in a dot leaves ext as "." and never matches.
    auto extStartsWith = [&](std::string_view letters) {
        if (ext.size() < 2) return false;
        const char c = ext[1];
        return (c >= '0' && c <= '9') || letters.find(c) != std::string_view::npos;
    };

    bool keep = false;
    switch (type) {
        case TYPE_EXE:
            keep = extIsOneOf({".EXE", ".DLL", ".COM", ".DRV", ".SCR", ".VXD"});
            break;
        case TYPE_MSAPP:
            keep = extIsOneOf({".DOC", ".XLS", ".PPT"});
            break;
        case TYPE_WMV:
        case TYPE_WMA:
            keep = extIsOneOf({".WMA", ".WMV"});
            break;
        case TYPE_ARJ:
            keep = extStartsWith("A");
            break;
        case TYPE_RAR:
            keep = extStartsWith("RS");
            break;
        case TYPE_JAR:
            keep = extStartsWith("J");
            break;
        case TYPE_ACE:
            keep = extStartsWith("CA");
            break;
        default:
            break;
    }
    // Otherwise any old extension is dropped in favour of the table's, written in its lower case.
    if (keep) return std::string(name);
    stem.append(TypeExtension(type));
    return stem;
}
