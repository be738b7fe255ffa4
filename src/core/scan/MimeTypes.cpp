#include "core/scan/MimeTypes.h"

#include <climits>
#include <string>

#include "core/catalogue/FileTypes.h"
#include "core/io/TextChars.h"
#include "core/scan/HeaderLine.h"
#include "core/scan/MimeInfo.h"

namespace {

// The part of the line that keywords are looked for in: up to its first NUL.
std::string_view BeforeNul(std::string_view line) {
    const size_t nul = line.find('\0');
    return nul == std::string_view::npos ? line : line.substr(0, nul);
}

// The last byte that is not a blank or a line end; '\0' for none.
char LastNonSpace(std::string_view line) {
    size_t n = line.size();
    while (n > 0 && (IsBlank(line[n - 1]) || line[n - 1] == '\n' || line[n - 1] == '\r')) --n;
    return n > 0 ? line[n - 1] : '\0';
}

// The value of the parameter whose "=" ends at valueStart, stored by set
// (a CMimeInfo setter returning the quote status). An unclosed quote is
// joined with the next line when one is given and join allows it; else it
// is reported when join allows it.
template <class Setter>
void SetParameter(std::string_view line, size_t valueStart,
                  const std::optional<std::string_view>& nextLine, bool join, bool& wantsNextLine,
                  Setter set) {
    std::string value(line.substr(valueStart));
    if (set(value.c_str()) != -1 || !join) return;
    if (!nextLine) {
        wantsNextLine = true;
        return;
    }
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    std::string_view next = *nextLine;
    while (!next.empty() && IsBlank(next.front())) next.remove_prefix(1);
    value.append(next);
    set(value.c_str());
}

// The number after a parameter's "=", read as strtol reads it: white
// space, an optional sign, at least one digit. Values beyond the int range
// stop at its limits.
std::optional<int> ParameterNumber(std::string_view line, size_t valueStart) {
    size_t i = valueStart;
    while (i < line.size() && IsWhiteSpace(line[i])) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) negative = line[i++] == '-';
    if (i >= line.size() || line[i] < '0' || line[i] > '9') return std::nullopt;
    constexpr long long kBeyondInt = static_cast<long long>(INT_MAX) + 2;
    long long v = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        if (v < kBeyondInt) v = v * 10 + (line[i] - '0');
    if (negative) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Position just after word in line, or npos.
size_t After(std::string_view line, std::string_view word, size_t from = 0) {
    if (from > line.size()) return std::string_view::npos;
    const int pos = FindNoCase(line.substr(from), word);
    return pos < 0 ? std::string_view::npos : from + static_cast<size_t>(pos) + word.size();
}

bool Has(std::string_view line, std::string_view word) {
    return FindNoCase(line, word) >= 0;
}

// The first "charset=" of the line, read when "text/" occurs anywhere in
// it or the line has no type word.
void ReadCharset(std::string_view line, CMimeInfo& mime, CContentTypeResult& r) {
    if (r.m_nType != MimeTypeWord::None && !Has(line, "text/")) return;
    const size_t value = After(line, "charset=");
    if (value == std::string_view::npos) return;
    mime.SetCharset(std::string(line.substr(value)).c_str());
    r.m_nCharsetOffset = static_cast<int>(value);
}

bool ReadMultipart(std::string_view line, CMimeInfo& mime, CContentTypeResult& r) {
    const size_t at = After(line, "multipart/");
    if (at == std::string_view::npos) return false;
    r.m_nType = MimeTypeWord::Multipart;
    mime.m_bMultipart = true;
    if (Has(line.substr(at), "appledouble")) {
        r.m_bAppleDouble = true;
        r.m_nDataType = TYPE_APL;
    }
    return true;
}

// text/plain and text/html, the subtype right after the first "text/".
bool ReadPlainOrHtml(std::string_view line, CMimeInfo& mime, CContentTypeResult& r) {
    const size_t at = After(line, "text/");
    if (at == std::string_view::npos) return false;
    const std::string_view subtype = line.substr(at);
    if (StartsWithNoCase(subtype, "plain")) {
        r.m_nType = MimeTypeWord::TextPlain;
    } else if (StartsWithNoCase(subtype, "html")) {
        r.m_nType = MimeTypeWord::TextHtml;
        mime.m_nDataType = TYPE_HTM;
        r.m_nDataType = TYPE_HTM;
    } else {
        return false;
    }
    mime.m_nEncoding = 1;
    return true;
}

// The types of the MIME type table, in the order they are tested.
bool ReadTableType(std::string_view line, CContentTypeResult& r) {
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
        const size_t at = After(line, word.m_strWord);
        if (at == std::string_view::npos) continue;
        r.m_nType = word.m_nType;
        const int dataType = MimeTypeToDataType(line.substr(at - word.m_strWord.size()));
        if (dataType == MIME_BINHEX)
            r.m_bBinHex = true;
        else
            r.m_nDataType = dataType;
        return true;
    }
    return false;
}

void ReadTypeWord(std::string_view line, CMimeInfo& mime, CContentTypeResult& r) {
    if (ReadMultipart(line, mime, r) || ReadPlainOrHtml(line, mime, r) || ReadTableType(line, r))
        return;
    if (Has(line, "text/")) r.m_nType = MimeTypeWord::Text;
}

}  // namespace

MimeHeader MimeHeaderKind(std::string_view line) {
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

TransferEncoding ParseTransferEncoding(std::string_view line, bool sevenBit) {
    line = BeforeNul(line);
    if (Has(line, "Base64")) return TransferEncoding::Base64;
    // "x-uue" and "x-uuencode" both hold "uue".
    if (Has(line, "uue")) return TransferEncoding::UUencode;
    if (Has(line, "x-yEnc")) return TransferEncoding::YEnc;
    if (sevenBit && Has(line, "7bit")) return TransferEncoding::SevenBit;
    if (Has(line, "8bit") || Has(line, "binary")) return TransferEncoding::EightBit;
    if (Has(line, "quoted-printable")) return TransferEncoding::QuotedPrintable;
    if (Has(line, "X-Bommanews")) return TransferEncoding::BommaNews;
    return TransferEncoding::Other;
}

CDispositionResult ParseContentDisposition(std::string_view line, CMimeInfo& mime,
                                           std::optional<std::string_view> nextLine) {
    CDispositionResult r;
    static constexpr size_t kHeaderLength = 20;  // "Content-Disposition:"
    line = BeforeNul(line);
    const size_t at = After(line, "ilename=", kHeaderLength);
    if (line.size() <= kHeaderLength || at == std::string_view::npos) return r;
    r.m_bFileName = true;
    SetParameter(line, at, nextLine, true, r.m_bWantsNextLine,
                 [&mime](const char* text) { return mime.SetFileName(text); });
    return r;
}

CContentTypeResult ParseContentTypeParameters(std::string_view wholeLine, CMimeInfo& mime,
                                              std::optional<std::string_view> nextLine,
                                              bool joinName) {
    CContentTypeResult r;
    const std::string_view line = BeforeNul(wholeLine);
    size_t at = After(line, "name=");
    if (at != std::string_view::npos) {
        r.m_bFileName = true;
        SetParameter(line, at, nextLine, joinName, r.m_bWantsNextLine,
                     [&mime](const char* text) { return mime.SetFileName(text); });
    }
    at = After(line, "id=");
    if (at != std::string_view::npos) {
        r.m_bPartialId = true;
        mime.SetPartialId(std::string(line.substr(at)).c_str());
    }
    at = After(line, "number=");
    if (at != std::string_view::npos) {
        if (const std::optional<int> number = ParameterNumber(line, at)) {
            r.m_bNumber = true;
            mime.m_nPart = *number;
        }
    }
    at = After(line, "total=");
    if (at != std::string_view::npos) {
        if (const std::optional<int> total = ParameterNumber(line, at)) {
            r.m_bTotal = true;
            mime.m_nTotal = *total;
        }
    }
    at = After(line, "message/");
    if (at != std::string_view::npos && StartsWithNoCase(line.substr(at), "parti"))
        mime.m_bPartial = true;
    at = After(line, "boundary=");
    if (at != std::string_view::npos) {
        r.m_bBoundary = true;
        bool wants = false;
        SetParameter(line, at, nextLine, true, wants,
                     [&mime](const char* text) { return mime.SetBoundary(text); });
        r.m_bWantsNextLine = r.m_bWantsNextLine || wants;
    }
    ReadTypeWord(line, mime, r);
    ReadCharset(line, mime, r);
    r.m_bContinues = LastNonSpace(wholeLine) == ';';
    return r;
}
