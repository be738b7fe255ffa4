// The scanner's handling of message headers and MIME structure: the header
// block, the quoted original message, face images, sender and date, MIME
// body starts, boundaries, content headers and their parameters.

#include <strings.h>
#include <algorithm>
#include <cstring>

#include "core/Host.h"
#include "core/catalogue/Encoding.h"
#include "core/catalogue/FileTypes.h"
#include "core/catalogue/PartSink.h"
#include "core/io/TextChars.h"
#include "core/scan/HeaderLine.h"
#include "core/scan/LineRecognisers.h"
#include "core/scan/MailDate.h"
#include "core/scan/MimeTypes.h"
#include "core/scan/Scanner.h"

namespace {

// Position of word in line ignoring case, or nullptr.
const char* Find(const char* line, const char* word) {
    const int at = FindNoCase(line, word);
    return at < 0 ? nullptr : line + at;
}

bool ReadNumberAfter(const char* line, const char* key, int& value) {
    const char* p = Find(line, key);
    if (!p) return false;
    p += std::strlen(key);
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    if (end == p) return false;
    value = static_cast<int>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
    return true;
}

}  // namespace

// ------------------------------------------------------------------ step 8

void CScanner::TrackHeaderBlock() {
    const bool header = IsHeaderLine(m_szRaw, m_nLength, true);
    if (m_bHeaderBlock) {
        if (!header || IsBlankLine()) m_bHeaderBlock = false;
    } else if (StartsWithNoCase("Mime-Version:")) {
        m_bHeaderBlock = true;
    } else if (!m_pRecord && !m_bInData && m_szRaw[0] != 'C' && header) {
        m_bHeaderBlock = true;
    }
    // A blank line inside data gives the record an end for now.
    if (m_bInData && m_pRecord && IsBlankLine()) EndHere();
}

void CScanner::TrackQuotedOriginal() {
    if (m_bQuotedOriginal && !IsHeaderLine(m_szRaw, m_nLength, true)) m_bQuotedOriginal = false;
    if (m_pRecord && (m_pRecord->m_nEncoding == ENC_TEXT || m_pRecord->m_nEncoding == ENC_QP) &&
        LastNonSpaceByte() == '-' && WildMatch(m_szRaw, "*--*Original Message*--*", true) == 1)
        m_bQuotedOriginal = true;
}

bool CScanner::HandleFaceHeader() {
    if (!m_options.bEnableXFace) return false;
    const bool xface = StartsWithNoCase("X-Face: ");
    if (!xface && !StartsWith("Face: ")) return false;
    if (!IsHeaderLine(m_szRaw, m_nLength, true)) return false;
    FileFaceRecord(xface);
    return true;
}

void CScanner::FileFaceRecord(bool xface) {
    auto face = std::make_unique<CFInfo>();
    CFInfo& r = *face;
    r.FillFromMime(m_mime);
    r.m_nEncoding = xface ? ENC_XFACE : ENC_FACE;
    r.m_nDataType = xface ? 6 : 18;
    r.m_strFileName.clear();
    r.m_strInputFile = m_strPath;
    r.m_strSubject = r.m_strSender;
    if (!r.m_strSender.empty()) r.m_strFullSubject.clear();
    r.m_llStartPos = m_llOffset;
    r.m_nStartLine = m_nLine;
    r.m_llEndPos = m_llOffset + m_nRawLength;
    r.m_nEndLine = m_nLine + 1;
    r.m_nPart = r.m_nTotal = r.m_nGroup = r.m_nGroupTotal = 1;
    r.m_nStarts = r.m_nEnds = 1;

    // The image continues on folded lines; they stay to be read again.
    const int64_t back = m_file.GetPosition64();
    const int limit = xface ? 4 : 20;
    int line = m_nLine;
    for (int i = 0; i < limit; ++i) {
        int n = 0;
        bool ended = false;
        if (!m_file.ReadLine(m_szPeek, kLineCapacity, &n, &ended)) break;
        bool blank = true;
        for (int k = 0; k < n && blank; ++k)
            if (!IsBlank(m_szPeek[k]) && m_szPeek[k] != '\n' && m_szPeek[k] != '\r') blank = false;
        if (blank || IsHeaderLine(m_szPeek, n, false)) break;
        if (ended) ++line;
        r.m_llEndPos += n;
        r.m_nEndLine = line + 1;
    }
    m_file.Seek64(back, CFile::begin);

    if (m_pHost) m_pHost->AddLiveOutput(r.m_strFileName);
    if (m_sink.AddPart(face.release())) ++m_nFiled;
    m_bForceRefresh = true;
}

void CScanner::TakeSenderAddress() {
    if (!StartsWithNoCase("From: ")) return;
    const char* open = std::strchr(m_szRaw, '<');
    if (!open) return;
    const char* close = std::strchr(open + 1, '>');
    if (!close || close == open + 1) return;
    m_mime.m_strSender.assign(open + 1, static_cast<size_t>(close - open - 1));
    if (m_pRecord) m_pRecord->m_strSender = m_mime.m_strSender;
}

void CScanner::TakeDate() {
    if (!StartsWith("Date:")) return;
    const time_t date = ParseMailDate(m_szRaw + 5);
    if (m_pRecord)
        m_pRecord->m_tDate = date;
    else
        m_mime.m_tDate = date;
}

// ------------------------------------------------------------------ boundaries

void CScanner::StartMimeBody(bool mimeVersion) {
    m_mime.m_llStartPos = m_llOffset;
    m_mime.m_nStartLine = m_nLine;
    ClearBase64State();
    m_bMimeBody = true;
    if (mimeVersion) m_mime.m_bMultipart = false;
}

bool CScanner::HandleMimeBoundaries() {
    if (!m_bMimeBody) {
        const bool mimeVersion = StartsWithNoCase("Mime-Version:");
        if (mimeVersion || StartsWithNoCase("Content-Type:") ||
            StartsWithNoCase("Content-Disposition:") || StartsWithNoCase("Content-Location:") ||
            StartsWithNoCase("Content-Transfer-Encoding:")) {
            StartMimeBody(mimeVersion);
            if (!mimeVersion && m_pRecord && m_pRecord->m_nEncoding == ENC_TEXT) {
                EndHere();
                FileRecord();
            }
            return false;
        }
    }
    if (!StartsWith("--")) return false;
    const char last = LastNonSpaceByte();

    if (!m_bMimeBody) {
        if (m_pRecord || m_nBinHexState != 0 || last == '=' || last == '-') return false;
        int n = 0;
        const char* next = PeekNext(kLineCapacity, &n);
        if (!next || strncasecmp(next, "Content-", 8) != 0) return false;
        int end = m_nLength;
        while (end > 2 &&
               (IsBlank(m_szRaw[end - 1]) || m_szRaw[end - 1] == '\n' || m_szRaw[end - 1] == '\r'))
            --end;
        const char saved = m_szRaw[end];
        m_szRaw[end] = '\0';
        m_mime.SetBoundary(m_szRaw + 2);
        m_szRaw[end] = saved;
        m_mime.m_bMultipart = true;
        return false;
    }
    // A quoted-printable soft line break may begin with "--" as well, so a
    // line ending in "=" is taken only when it is the message's own
    // boundary: generators often end their boundaries in "=".
    if (last == '=' && !m_mime.IsBoundaryLine(m_szRaw)) return false;
    if (!m_pRecord) {
        m_bMimeBody = false;
        return false;
    }

    CFInfo& r = *m_pRecord;
    const bool boundary = m_mime.IsBoundaryLine(m_szRaw);
    if (m_mime.m_bPartial && last == '-' && boundary) {
        m_mime.Reset();
        m_bCountersFromSubject = false;
        EndHere();
        FileRecord();
        m_nDataTypeGuess = 0;
        return true;
    }
    if (m_options.bMimeText && m_mime.m_bMultipart &&
        (r.m_nEncoding == ENC_TEXT || r.m_nEncoding == ENC_BASE64) && !boundary)
        return true;
    if (r.m_nEncoding == ENC_BINHEX && IsBinHexLine(m_szRaw, m_nLength)) return true;
    const bool textLike =
        (r.m_nEncoding == ENC_TEXT && m_options.bMimeText) || r.m_nEncoding == ENC_QP;
    if (textLike && !boundary) {
        if (m_mime.m_strBoundary.empty()) return true;
        int n = 0;
        const char* next = PeekNext(kLineCapacity, &n);
        if (!next || !IsHeaderLine(next, n, true)) return true;
    }

    // The part ends at the boundary, and with it its data: a next part's
    // Base64 transfer encoding must not find its record "in data" and end it.
    m_bMimeBody = false;
    if ((r.m_nEncoding == ENC_TEXT || r.m_nEncoding == ENC_QP) && !m_mime.m_strBoundary.empty()) {
        r.IncEnds();
        if (r.m_nStarts < 1) r.m_nStarts = 1;
        EndHere(true);
        m_mime.m_strFileName.clear();
        m_mime.m_nEncoding = 0;
        m_nDataTypeGuess = 0;
        FileRecord(false);
        m_bInData = false;
        return true;
    }
    r.IncEnds();
    EndAfterThisLine();
    if (r.m_nEncoding != 0) {
        FileRecord();
        m_bInData = false;
        m_mime.m_strFileName.clear();
        m_mime.m_nEncoding = 0;
        m_nMessageTypeGuess = 0;
        m_nDataTypeGuess = 0;
    }
    return false;
}

// ------------------------------------------------------------------ content headers

// A quoted value that goes on on the next line: the value without its line
// end, joined with the next line's text less its leading white space.
bool CScanner::JoinWithNextLine(const char* value, std::string& joined) {
    int n = 0;
    const char* next = PeekNext(kLineCapacity, &n);
    if (!next) return false;
    while (IsBlank(*next)) ++next;
    joined = value;
    while (!joined.empty() && (joined.back() == '\n' || joined.back() == '\r')) joined.pop_back();
    joined += next;
    return true;
}

int CScanner::SetFileNameJoined(const char* value, bool allowJoin) {
    int status = m_mime.SetFileName(value);
    std::string joined;
    if (status == -1 && allowJoin && JoinWithNextLine(value, joined))
        status = m_mime.SetFileName(joined.c_str());
    return status;
}

int CScanner::SetBoundaryJoined(const char* value) {
    int status = m_mime.SetBoundary(value);
    std::string joined;
    if (status == -1 && JoinWithNextLine(value, joined))
        status = m_mime.SetBoundary(joined.c_str());
    return status;
}

bool CScanner::HandleContentHeaders() {
    // Each header gathers its own extended name pieces.
    if (StartsWithNoCase("Content-")) m_extendedName.Reset();
    if (StartsWith("Content-Disposition:")) {
        m_bParamContinuation = true;
        if (m_nLength > 20) {
            if (const char* name = Find(m_szRaw + 20, "ilename=")) {
                SetFileNameJoined(name + 8, m_nBinHexState == 0);
                if (m_pRecord) {
                    CFInfo& r = *m_pRecord;
                    r.m_strFileName = m_mime.m_strFileName;
                    if (r.m_strSubject.empty()) r.m_strSubject = m_mime.m_strFileName;
                    if (r.m_nStarts < 1) r.m_nStarts = 1;
                    StartHere();
                    m_mime.m_llStartPos = m_llOffset;
                    m_mime.m_nStartLine = m_nLine;
                }
            }
        }
    } else if (StartsWithNoCase("Content-Transfer-Encoding:")) {
        if (HandleTransferEncoding()) return true;
    } else if (StartsWithNoCase("Content-Type:")) {
        m_bParamContinuation = true;
        m_nDataTypeGuess = 0;
        m_mime.m_nDataType = 0;
    }
    if (m_bParamContinuation) HandleContentTypeParameters();
    return false;
}

// Opens the record of a MIME body part whose Content-Transfer-Encoding
// announced Base64 or UU data.
static void FillMimeDataRecord(CFInfo& r, const CMimeInfo& mime) {
    r.m_nStarts = 1;
    r.m_nEnds = 0;
    if (r.m_nPart < 0) r.m_nPart = 1;
    r.m_strSubject = mime.m_strSubject;
    if (mime.m_strFileName.empty()) r.m_strFileName.clear();
}

bool CScanner::HandleTransferEncoding() {
    const char* value = m_szRaw + 26;
    auto has = [value](const char* word) { return FindNoCase(value, word) >= 0; };

    if (has("Base64") || has("x-uue") || has("x-uuencode") || has("uue")) {
        const int encoding = has("Base64") ? ENC_BASE64 : ENC_UU;
        if (m_pRecord && !m_bInData) {
            if (encoding == ENC_BASE64) {
                m_pRecord->m_nEncoding = m_mime.m_nEncoding = m_nMessageTypeGuess = ENC_BASE64;
            }
            return false;  // the parameters of this line are read next
        }
        if (m_pRecord) {
            EndHere();
            FileRecord();
        }
        m_mime.m_nDataType = m_nDataTypeGuess;
        m_mime.m_llStartPos = m_llOffset;
        m_mime.m_nStartLine = m_nLine;
        m_bInData = false;
        m_mime.m_nEncoding = encoding;
        if (!m_bHeaderBlock) {
            CFInfo& r = *OpenRecord(true);
            FillMimeDataRecord(r, m_mime);
            ApplyIndentation();
        }
        m_nMessageTypeGuess = encoding;
        return false;
    }
    if (has("x-yEnc")) {
        if (m_pRecord) {
            if (m_bInData && m_nLine - m_pRecord->m_nStartLine > 8) {
                EndHere();
                FileRecord();
            } else {
                DeleteRecord();
            }
        }
        return false;
    }
    if (m_options.bMimeText && has("7bit")) {
        if (m_pRecord && !m_bInData) {
            CFInfo& r = *m_pRecord;
            if (r.m_nDataType == TYPE_UNKNOWN) r.m_nDataType = TYPE_TXT;
            if (r.m_nEncoding == 0) r.m_nEncoding = ENC_TEXT;
            StartHere();
            ApplyIndentation();
            return false;
        }
        if (m_pRecord) {
            EndHere();
            FileRecord();
            m_mime.m_llStartPos = m_llOffset + m_nRawLength;
            m_mime.m_nStartLine = m_nLine + 1;
        }
        if (m_mime.m_nEncoding == ENC_TEXT) {
            CFInfo& r = *OpenRecord(true);
            r.m_nStarts = 1;
            r.m_nDataType = m_nDataTypeGuess;
            r.m_llStartPos = m_mime.m_llStartPos;
            r.m_nStartLine = m_mime.m_nStartLine;
            r.m_nEnds = 0;
            r.m_nEncoding = ENC_TEXT;
            ApplyIndentation();
            if (r.m_nPart < 0) r.m_nPart = 1;
            r.m_strSubject = m_mime.m_strSubject;
            r.m_strFileName.clear();
        }
        return false;
    }
    if (has("8bit") || has("binary")) return false;
    if (has("quoted-printable")) {
        m_mime.m_nEncoding = ENC_QP;
        if (m_pRecord) {
            CFInfo& r = *m_pRecord;
            if (r.m_nEncoding == 0 || m_bHeaderBlock || m_nLine - r.m_nStartLine < 6) {
                r.m_nEncoding = ENC_QP;
                m_bInData = true;
                r.m_nStarts = 1;
                if (r.m_nDataType == TYPE_UNKNOWN) r.m_nDataType = TYPE_TXT;
                m_nDataTypeGuess = 0;
                return false;
            }
            EndHere();
            FileRecord();
        }
        CFInfo& r = *OpenRecord(false);
        r.m_nDataType = m_nDataTypeGuess ? m_nDataTypeGuess : 22;
        if (!m_mime.m_strFileName.empty()) {
            r.m_strSubject = m_mime.m_strSubject;
            r.m_strFileName = m_mime.m_strFileName;
        }
        StartHere();
        r.m_nPart = 1;
        r.m_nTotal = -1;
        r.m_nStarts = 1;
        r.m_nEnds = 0;
        r.m_nEncoding = ENC_QP;
        return false;
    }
    if (has("X-Bommanews")) {
        m_nMessageTypeGuess = ENC_BNEWS;
        if (m_pRecord)
            m_pRecord->m_nEncoding = ENC_BNEWS;
        else
            m_mime.m_nEncoding = ENC_BNEWS;
    }
    return false;
}

void CScanner::OpenTextRecord(int dataType, bool withFileName) {
    CFInfo& r = *OpenRecord(false);
    r.m_nDataType = dataType;
    r.m_nEncoding = ENC_TEXT;
    m_bHeaderBlock = true;
    r.m_nPart = m_nSubjectPart;
    if (withFileName) r.m_strFileName = m_mime.m_strFileName;
    StartHere();
}

bool CScanner::HandleContentTypeParameters() {
    const char* line = m_szRaw;
    if (m_pRecord) m_nDataTypeGuess = 0;

    const char* name = Find(line, "name=");
    const bool extended = m_extendedName.TakeLine(std::string_view(line, m_nLength));
    if (name || extended) {
        if (extended)
            m_mime.m_strFileName = m_extendedName.Value();
        else
            SetFileNameJoined(name + 5, m_nBinHexState == 0);
        if (m_pRecord) {
            CFInfo& r = *m_pRecord;
            r.m_strFileName = m_mime.m_strFileName;
            if (!m_bHeaderBlock) {
                if (r.m_strSubject.empty()) r.m_strSubject = m_mime.m_strSubject;
                if (r.m_nStarts < 1) r.m_nStarts = 1;
            }
            StartHere();
            m_mime.m_llStartPos = m_llOffset;
            m_mime.m_nStartLine = m_nLine;
        }
    }
    auto takeId = [&]() {
        if (const char* id = Find(line, "id=")) {
            m_mime.SetPartialId(id + 3);
            if (m_pRecord) m_pRecord->m_strPartialId = m_mime.m_strPartialId;
        }
    };
    takeId();
    int number = 0;
    if (ReadNumberAfter(line, "number=", number)) {
        m_mime.m_nPart = number;
        m_bCountersFromSubject = false;
    }
    if (ReadNumberAfter(line, "total=", number)) {
        m_mime.m_nTotal = number;
        m_bCountersFromSubject = false;
        if (m_pRecord && m_pRecord->m_nTotal == -1 && m_mime.m_nPart != 0 && number != 0)
            m_pRecord->m_nTotal = number;
    }
    if (const char* message = Find(line, "message/")) {
        if (strncasecmp(message + 8, "parti", 5) == 0) {
            m_mime.m_bPartial = true;
            takeId();
        }
    }
    if (const char* boundary = Find(line, "boundary=")) SetBoundaryJoined(boundary + 9);

    const char* text = Find(line, "text/");
    bool typeWord = false;
    if (const char* multipart = Find(line, "multipart/")) {
        typeWord = true;
        m_mime.m_bMultipart = true;
        if (FindNoCase(multipart + 10, "appledouble") >= 0) {
            if (m_pRecord) {
                m_pRecord->m_nDataType = TYPE_APL;
            } else {
                m_nDataTypeGuess = m_mime.m_nDataType = TYPE_APL;
                if (m_mime.m_nEncoding == ENC_TEXT) m_mime.m_nEncoding = 0;
            }
        }
    } else if (text &&
               (strncasecmp(text + 5, "plain", 5) == 0 || strncasecmp(text + 5, "html", 4) == 0)) {
        typeWord = true;
        const bool html = strncasecmp(text + 5, "html", 4) == 0;
        const int dataType = html ? 23 : 22;
        m_mime.m_nEncoding = ENC_TEXT;
        m_mime.m_llStartPos = m_llOffset;
        m_mime.m_nStartLine = m_nLine;
        if (html) m_nDataTypeGuess = m_mime.m_nDataType = TYPE_HTM;
        if (!m_pRecord) {
            if (m_options.bMimeText) OpenTextRecord(dataType, !html);
        } else if (m_options.bMimeText) {
            CFInfo& r = *m_pRecord;
            if (r.m_nEncoding != 0 && !m_bHeaderBlock && m_nLine - r.m_nStartLine > 2) {
                EndHere();
                FileRecord();
                OpenTextRecord(dataType, !html);
            } else {
                if (r.m_nEncoding == 0) r.m_nEncoding = ENC_TEXT;
                StartHere();
            }
        }
    } else if (const char* media = Find(line, "image/")   ? Find(line, "image/")
                                   : Find(line, "audio/") ? Find(line, "audio/")
                                                          : Find(line, "video/")) {
        typeWord = true;
        if (m_pRecord &&
            !(strncasecmp(media, "image/", 6) == 0 && m_pRecord->m_nEncoding == ENC_UU))
            m_pRecord->IncStarts();
        m_nDataTypeGuess = std::max(MimeTypeDataType(media), 0);
    } else if (const char* app = Find(line, "application/")) {
        typeWord = true;
        if (!m_pRecord) {
            CFInfo& r = *OpenRecord(true);
            if (m_mime.m_nEncoding == 0) {
                r.m_nEncoding = ENC_TEXT;
                r.m_nDataType = TYPE_TXT;
            }
            r.m_strSubject = m_strName;
            if (r.m_nPart == 0) {
                r.m_nPart = 1;
                r.m_nTotal = -1;
            }
            StartHere();
            ApplyIndentation();
        }
        m_pRecord->IncStarts();
        const int index = MimeTypeDataType(app);
        if (index == kMimeTypeBinHex)
            m_mime.m_nEncoding = ENC_BINHEX;
        else
            m_nDataTypeGuess = std::max(index, 0);
    } else if (Find(line, "media clip/")) {
        typeWord = true;
        m_nDataTypeGuess = 0;
    }
    if (const char* charset = Find(line, "charset=")) {
        if (text || !typeWord) {
            m_mime.SetCharset(charset + 8);
            if (m_pRecord) m_pRecord->SetCharsetFromText(charset + 8);
        }
    }

    if (LastNonSpaceByte() != ';') m_bParamContinuation = false;
    if (m_pRecord) {
        if (m_pRecord->m_nDataType == TYPE_UNKNOWN || m_pRecord->m_nDataType == TYPE_TXT)
            m_pRecord->m_nDataType = m_nDataTypeGuess;
    } else if (m_nDataTypeGuess != TYPE_UNKNOWN) {
        m_mime.m_nDataType = m_nDataTypeGuess;
    }
    return false;
}
