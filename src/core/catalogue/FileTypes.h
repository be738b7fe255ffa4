#pragma once
// File types: the 63-entry type table (index 0 unknown, 22 text, 23 HTML),
// detection from the first decoded bytes of a part, the MIME type mapping,
// the per-type detection switches and the extension repair of output names.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kFileTypeCount = 63;

// File-type indices that other code treats specially.
enum FileTypeIndex : int {
    TYPE_UNKNOWN = 0,
    TYPE_JPG = 1,
    TYPE_ZIP = 2,
    TYPE_GIF = 3,
    TYPE_WAV = 4,
    TYPE_AVI = 5,
    TYPE_BMP = 6,
    TYPE_DOC = 7,
    TYPE_EXE = 9,
    TYPE_PS = 11,
    TYPE_PNG = 18,
    TYPE_RTF = 21,
    TYPE_TXT = 22,
    TYPE_HTM = 23,
    TYPE_HQX = 24,
    TYPE_OCT = 31,
    TYPE_APP = 32,
    TYPE_ARJ = 34,
    TYPE_RAR = 39,
    TYPE_WRI = 41,
    TYPE_MSAPP = 43,
    TYPE_PDF = 44,
    TYPE_JAR = 48,
    TYPE_ACE = 49,
    TYPE_WMV = 56,
    TYPE_WMA = 57,
    TYPE_APL = 60,
    TYPE_ASF = 62,
};

// The per-type detection switches (settings section "DetectTypes"): a type
// takes part in extension repair only while its switch is on. The caller
// fills them from its settings store; all are on by default.
struct CDetectTypes {
    CDetectTypes() { m_bEnabled.fill(true); }
    bool IsEnabled(int type) const {
        return type >= 0 && type < kFileTypeCount && m_bEnabled[static_cast<size_t>(type)];
    }
    void Enable(int type, bool on) {
        if (type >= 0 && type < kFileTypeCount) m_bEnabled[static_cast<size_t>(type)] = on;
    }
    std::array<bool, kFileTypeCount> m_bEnabled;
};

// The short name of a type, which is also its "DetectTypes" key ("---",
// "jpg", ..., "MSapp", ...); empty outside the table.
std::string_view TypeShortName(int type);
// The extension of a type in lower case; "doc" for the office type 43.
std::string_view TypeExtension(int type);
// The category the detection list shows for a type ("image file", ...);
// empty for types the list does not show.
std::string_view TypeDescription(int type);

// One row of the detection list, in display order.
struct CDetectionRow {
    int nType;
    std::string_view strCategory;
    std::string_view strAllowed;  // allowed-extensions text, may be empty
};
// The 53 rows of the detection list.
extern const std::array<CDetectionRow, 53> kDetectionRows;
// The row's texts in the list: ".jpg image file", and "RAR / R##, S##"
// (the extension in capitals and the allowed extensions when it has some).
std::string DetectionRowLabel(const CDetectionRow& row);
std::string DetectionRowExtensions(const CDetectionRow& row);

// One file signature: the decoded bytes D match when D[j] & mask[j] equals
// pattern[j] & mask[j] for every j below the length.
struct CSignature {
    int nType;
    int nLength;
    uint8_t pattern[25];
    uint8_t mask[25];
};
extern const std::array<CSignature, 57> kSignatures;

// The type proven by the first decoded bytes of a file (at most the first 25
// are examined; missing bytes count as zero), 0 when no signature matches.
int MatchSignature(const uint8_t* data, int length);

// The type of a part from its first encoded line: 0 for no encoding, for
// quoted-printable or text, or for a line shorter than 16 characters (line
// end not counted). Several encoding bits are tried one by one, lowest
// first, and the first that proves a type wins. Returns the type's extension
// and sets *type, or returns an empty view with *type 0.
std::string_view DetectTypeFromData(const char* line, int length, int encoding, int* type);

// The type index selected by a MIME Content-Type value ("image/jpeg",
// "application/x-zip-compressed"...): type and subtype words are compared
// ignoring case, the subtype over the length of the listed word. Returns
// MIME_BINHEX for "application/mac-binhex40" (which selects the BinHex
// encoding instead of a type) and 0 for types without an index.
constexpr int MIME_BINHEX = -1;
int MimeTypeToDataType(std::string_view contentType);

// The name with an extension that fits the type: the extension from the last
// dot is replaced by the type's, except where the name already carries one
// the type allows (split-archive pieces, .dll for programs, any for text).
std::string AddExtension(std::string_view name, int type);
