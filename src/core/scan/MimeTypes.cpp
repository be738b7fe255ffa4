/*
 * Reads the MIME headers of a message. ParseContentTypeParameters looks for each parameter name
 * anywhere in the line, ignoring case, through After. It stores the values with the CMimeInfo
 * setters, lets ReadTypeWord settle the type word and charset, and reports in a CContentTypeResult
 * what the scanner must still do. A value whose quote stays open on its line goes through
 * SetParameter, which asks for the next line and, when called again with it, joins the two.
 * MimeTypeDataType maps a type text to a data type through the ordered table kMimeTypes.
 */
#include "core/scan/MimeTypes.h"

#include <climits>
#include <string>

#include "core/catalogue/FileTypes.h"
#include "core/catalogue/MimeInfo.h"
#include "core/io/TextChars.h"
#include "core/scan/HeaderLine.h"

namespace {

// Entries match by prefix, ignoring case. An empty subtype matches any text, so a type's catch-all
// entry must follow its specific ones. Example: "image/png" matches no subtype and gets the
// "image/" catch-all; "text/" has no catch-all, so "text/xml" gets kMimeTypeNone.
struct CTypeEntry {
    std::string_view m_strType;     // with its "/"
    std::string_view m_strSubtype;  // empty: any other subtype
    int m_nDataType;
};

// Tried in order; the first entry of the type whose subtype starts the text
// after the type wins.
constexpr CTypeEntry kMimeTypes[] = {
    {"image/", "tiff", 20},
    {"image/", "jpeg", 1},
    {"image/", "gif", 3},
    {"image/", "x-MS-bmp", 6},
    {"image/", "", 0},
    {"audio/", "basic", 36},
    {"audio/", "x-wav", 4},
    {"audio/", "x-aiff", 14},
    {"audio/", "x-voc", 13},
    {"audio/", "midi", 8},
    {"audio/", "x-mpeg", 15},
    {"audio/", "", 0},
    {"application/", "octet-stream", 31},
    {"application/", "postscript", 11},
    {"application/", "rtf", 21},
    {"application/", "mac-binhex40", kMimeTypeBinHex},
    {"application/", "x-stuffit", 25},
    {"application/", "x-zip-compressed", 2},
    {"application/", "x-shar", 26},
    {"application/", "x-tar", 27},
    {"application/", "x-gtar", 28},
    {"application/", "x-compress", 29},
    {"application/", "x-gzip", 30},
    {"application/", "Zip", 2},
    {"application/", "applefile", 60},
    {"application/", "ms-tnef", 45},
    {"application/", "msword", 43},
    {"application/", "ms-excel", 43},
    {"application/", "ms-powerpoint", 43},
    {"application/", "ms-works", 43},
    {"application/", "", 32},
    {"video/", "mpeg", 15},
    {"video/", "x-msvideo", 5},
    {"video/", "quicktime", 19},
    {"video/", "", 35},
    {"media clip/", "", 0},
    {"multipart/", "appledouble", 60},
    {"text/", "plain", 22},
    {"text/", "html", 23},
};

// Returns '\0' for an empty or all-white line, so such a line never counts as ending in ';'.
char LastNonSpace(std::string_view line) {
    size_t n = line.size();
    while (n > 0 && IsWhiteSpace(line[n - 1])) --n;
    return n > 0 ? line[n - 1] : '\0';
}

// The value of the parameter whose "=" ends at valueStart, stored by set
// (a CMimeInfo setter returning the quote status). An unclosed quote is
// joined with the next line when one is given, else reported.
template <class Setter>
void SetParameter(std::string_view line, size_t valueStart,
                  const std::optional<std::string_view>& nextLine, bool& wantsNextLine,
                  Setter set) {
    // The first call stores the value as the line gives it; an unclosed quote (-1) leaves that
    // stored value in place.
    std::string value(line.substr(valueStart));
    if (set(value.c_str()) != -1) return;
    if (!nextLine) {
        wantsNextLine = true;
        return;
    }
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    std::string_view next = *nextLine;
    while (!next.empty() && IsWhiteSpace(next.front())) next.remove_prefix(1);
    value.append(next);
    set(value.c_str());
}

// The number after a parameter's "=", read like atoi after an optional
// quote: 0 when no digits follow; large values stop at INT_MAX.
int ParameterNumber(std::string_view line, size_t valueStart) {
    size_t i = valueStart;
    // One opening quote is skipped, so number="3" gives 3. "12abc" gives 12, and no digits give 0.
    if (i < line.size() && line[i] == '"') ++i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    long long v = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        if (v < INT_MAX) v = v * 10 + (line[i] - '0');
    if (v > INT_MAX) v = INT_MAX;
    return static_cast<int>(negative ? -v : v);
}

// Position just after word in line, or npos.
size_t After(std::string_view line, std::string_view word, size_t from = 0) {
    if (from > line.size()) return std::string_view::npos;
    // FindNoCase returns a negative position when the word is absent. The result counts from the
    // line's start, not from the from position: After("Content-Type: text/plain", "text/") is 19.
    const int pos = FindNoCase(line.substr(from), word);
    return pos < 0 ? std::string_view::npos : from + static_cast<size_t>(pos) + word.size();
}

void ReadCharset(std::string_view line, size_t from, CMimeInfo& mime, CContentTypeResult& r) {
    const size_t value = After(line, "charset=", from);
    if (value == std::string_view::npos) return;
    mime.SetCharset(std::string(line.substr(value)).c_str());
    r.m_nCharsetOffset = static_cast<int>(value);
}

// Step 7 of the parameter rules: the first type word of the list decides.
void ReadTypeWord(std::string_view line, CMimeInfo& mime, CContentTypeResult& r) {
    // "multipart/" is tested first and wins even when "text/" comes earlier in the line;
    // "multipart/appledouble" sets both the flag and TYPE_APL.
    size_t at = After(line, "multipart/");
    if (at != std::string_view::npos) {
        r.m_nType = MimeTypeWord::Multipart;
        mime.m_bMultipart = true;
        if (StartsWithNoCase(line.substr(at), "appledouble")) {
            r.m_bAppleDouble = true;
            r.m_nDataType = TYPE_APL;
        }
        return;
    }
    at = After(line, "text/");
    if (at != std::string_view::npos) {
        const std::string_view subtype = line.substr(at);
        if (StartsWithNoCase(subtype, "plain")) {
            r.m_nType = MimeTypeWord::TextPlain;
            mime.m_nEncoding = 1;
        } else if (StartsWithNoCase(subtype, "html")) {
            r.m_nType = MimeTypeWord::TextHtml;
            mime.m_nEncoding = 1;
            mime.m_nDataType = TYPE_HTM;
            r.m_nDataType = TYPE_HTM;
        } else {
            r.m_nType = MimeTypeWord::Text;
        }
        // The charset search starts after "text/", so a "charset=" before it is not seen.
        ReadCharset(line, at, mime, r);
        return;
    }
    struct CWord {
        std::string_view m_strWord;
        MimeTypeWord m_nType;
    };
    static constexpr CWord kTableTypes[] = {
        {"image/", MimeTypeWord::Image},          {"audio/", MimeTypeWord::Audio},
        {"video/", MimeTypeWord::Video},          {"application/", MimeTypeWord::Application},
        {"media clip/", MimeTypeWord::MediaClip},
    };
    for (const CWord& word : kTableTypes) {
        at = After(line, word.m_strWord);
        if (at == std::string_view::npos) continue;
        r.m_nType = word.m_nType;
        // The table is given the text from the type word itself on (for example "image/gif;
        // name=..."), since its entries include the type. The BinHex value raises m_bBinHex and
        // leaves m_nDataType at -1.
        const int dataType = MimeTypeDataType(line.substr(at - word.m_strWord.size()));
        if (dataType == kMimeTypeBinHex)
            r.m_bBinHex = true;
        else
            r.m_nDataType = dataType;
        return;
    }
    // No type word at all: a parameter line of its own may still name the
    // charset.
    ReadCharset(line, 0, mime, r);
}

}  // namespace

int MimeTypeDataType(std::string_view type) {
    for (const CTypeEntry& entry : kMimeTypes) {
        if (!StartsWithNoCase(type, entry.m_strType)) continue;
        if (StartsWithNoCase(type.substr(entry.m_strType.size()), entry.m_strSubtype))
            return entry.m_nDataType;
    }
    return kMimeTypeNone;
}

MimeHeader MimeHeaderKind(std::string_view line) {
    // A first-byte test turns away most lines before the five case-insensitive prefix comparisons.
    if (line.empty() || (line[0] != 'C' && line[0] != 'c' && line[0] != 'M' && line[0] != 'm'))
        return MimeHeader::None;
    if (StartsWithNoCase(line, "Mime-Version:")) return MimeHeader::MimeVersion;
    if (StartsWithNoCase(line, "Content-Type:")) return MimeHeader::ContentType;
    if (StartsWithNoCase(line, "Content-Disposition:")) return MimeHeader::ContentDisposition;
    if (StartsWithNoCase(line, "Content-Location:")) return MimeHeader::ContentLocation;
    if (StartsWithNoCase(line, "Content-Transfer-Encoding:"))
        return MimeHeader::ContentTransferEncoding;
    return MimeHeader::None;
}

TransferEncoding ParseTransferEncoding(std::string_view line) {
    // Each word is searched anywhere in the line, and the first hit in this order wins. A line
    // naming both "7bit" and "8bit" gives SevenBit, and one naming "Base64" gives Base64 whatever
    // else it holds.
    if (FindNoCase(line, "Base64") >= 0) return TransferEncoding::Base64;
    // "x-uue" and "x-uuencode" both hold "uue".
    if (FindNoCase(line, "uue") >= 0) return TransferEncoding::UUencode;
    if (FindNoCase(line, "x-yEnc") >= 0) return TransferEncoding::YEnc;
    if (FindNoCase(line, "7bit") >= 0) return TransferEncoding::SevenBit;
    if (FindNoCase(line, "8bit") >= 0 || FindNoCase(line, "binary") >= 0)
        return TransferEncoding::EightBit;
    if (FindNoCase(line, "quoted-printable") >= 0) return TransferEncoding::QuotedPrintable;
    if (FindNoCase(line, "X-Bommanews") >= 0) return TransferEncoding::BommaNews;
    return TransferEncoding::Other;
}

CDispositionResult ParseContentDisposition(std::string_view line, CMimeInfo& mime,
                                           std::optional<std::string_view> nextLine) {
    CDispositionResult r;
    static constexpr size_t kHeaderLength = 20;  // "Content-Disposition:"
    if (line.size() <= kHeaderLength) return r;
    // std::string_view::find compares exactly. Leaving out the first letter lets both "filename="
    // and "Filename=" match, and 8 is the length of "ilename=".
    const size_t found = line.find("ilename=", kHeaderLength);
    if (found == std::string_view::npos) return r;
    r.m_bFileName = true;
    SetParameter(line, found + 8, nextLine, r.m_bWantsNextLine,
                 [&mime](const char* text) { return mime.SetFileName(text); });
    return r;
}

CContentTypeResult ParseContentTypeParameters(std::string_view line, CMimeInfo& mime,
                                              std::optional<std::string_view> nextLine) {
    CContentTypeResult r;
    // "name=" also matches the end of "filename=", so either spelling sets the file name.
    size_t at = After(line, "name=");
    if (at != std::string_view::npos) {
        r.m_bFileName = true;
        SetParameter(line, at, nextLine, r.m_bWantsNextLine,
                     [&mime](const char* text) { return mime.SetFileName(text); });
    }
    at = After(line, "id=");
    if (at != std::string_view::npos) {
        r.m_bPartialId = true;
        mime.SetPartialId(std::string(line.substr(at)).c_str());
    }
    at = After(line, "number=");
    if (at != std::string_view::npos) {
        r.m_bNumber = true;
        mime.m_nPart = ParameterNumber(line, at);
    }
    at = After(line, "total=");
    if (at != std::string_view::npos) {
        r.m_bTotal = true;
        mime.m_nTotal = ParameterNumber(line, at);
    }
    at = After(line, "message/");
    // "parti" matches "message/partial" in any case.
    if (at != std::string_view::npos && StartsWithNoCase(line.substr(at), "parti"))
        mime.m_bPartial = true;
    at = After(line, "boundary=");
    if (at != std::string_view::npos) {
        r.m_bBoundary = true;
        bool wants = false;
        SetParameter(line, at, nextLine, wants,
                     [&mime](const char* text) { return mime.SetBoundary(text); });
        // The name and the boundary share one request flag: an open quote in either asks for the
        // next line.
        r.m_bWantsNextLine = r.m_bWantsNextLine || wants;
    }
    ReadTypeWord(line, mime, r);
    // A trailing ";" means more parameters may follow, and m_bContinues tells the scanner to pass
    // the next line here too.
    r.m_bContinues = LastNonSpace(line) == ';';
    return r;
}
