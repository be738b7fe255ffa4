// The scanner's handling of message headers and MIME structure: the header
// block, the quoted original message, face images, sender and date, MIME
// body starts, boundaries, content headers and their parameters.

#include <strings.h>
#include <algorithm>
#include <cstring>

#include "core/Encoding.h"
#include "core/Host.h"
#include "core/catalogue/FileTypes.h"
#include "core/catalogue/PartSink.h"
#include "core/io/TextChars.h"
#include "core/scan/HeaderLine.h"
#include "core/scan/LineRecognisers.h"
#include "core/scan/MailDate.h"
#include "core/scan/MimeTypes.h"
#include "core/scan/Scanner.h"

// ------------------------------------------------------------------ step 8

void CScanner::TrackHeaderBlock() {
    const bool header = HeaderLine();
    if (m_bHeaderBlock) {
        if (!header || IsBlankLine()) m_bHeaderBlock = false;
    } else if (MayBe(line_start::kMimeHeader) && StartsWithNoCase("Mime-Version:")) {
        m_bHeaderBlock = true;
    } else if (!m_pRecord && !m_bInData && m_szRaw[0] != 'C' && header) {
        m_bHeaderBlock = true;
    }
    // A blank line inside data gives the record an end for now.
    if (m_bInData && m_pRecord && IsBlankLine()) EndHere();
}

void CScanner::TrackQuotedOriginal() {
    if (m_bQuotedOriginal && !HeaderLine()) m_bQuotedOriginal = false;
    if (m_pRecord && (m_pRecord->m_nEncoding == ENC_TEXT || m_pRecord->m_nEncoding == ENC_QP) &&
        LastNonSpaceByte() == '-' && WildMatch(m_szRaw, "*--*Original Message*--*", true) == 1)
        m_bQuotedOriginal = true;
}

bool CScanner::HandleFaceHeader() {
    if (!m_options.bEnableXFace) return false;
    const bool xface = StartsWithNoCase("X-Face: ");
    if (!xface && !StartsWith("Face: ")) return false;
    if (!HeaderLine()) return false;
    FileFaceRecord(xface);
    return true;
}

void CScanner::FileFaceRecord(bool xface) {
    auto face = std::make_unique<CFInfo>();
    CFInfo& r = *face;
    FillPartFromMime(r, m_mime);
    r.m_nEncoding = xface ? ENC_XFACE : ENC_FACE;
    r.m_nDataType = xface ? 6 : 18;
    r.m_strFileName.clear();
    r.SetInputFile(m_inputPath);
    r.m_strSubject = r.Sender();
    if (!r.Sender().empty()) r.m_strFullSubject.clear();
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
    if (m_pRecord) m_pRecord->SetSender(m_mime.m_strSender);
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
        const MimeHeader header = MimeHeaderKind(Line());
        if (header != MimeHeader::None) {
            const bool mimeVersion = header == MimeHeader::MimeVersion;
            StartMimeBody(mimeVersion);
            if (!mimeVersion && m_pRecord && m_pRecord->m_nEncoding == ENC_TEXT) EndAndFileRecord();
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
        EndAndFileRecord();
        m_nDataTypeGuess = TYPE_UNKNOWN;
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
        m_nDataTypeGuess = TYPE_UNKNOWN;
        FileRecord(false);
        m_bInData = false;
        return true;
    }
    if (r.m_nEncoding == 0) {
        // Nothing to file yet: the record keeps its end for now.
        r.IncEnds();
        EndAfterThisLine();
        return false;
    }
    CloseSection();
    m_bInData = false;
    return false;
}

// ------------------------------------------------------------------ content headers

std::optional<std::string_view> CScanner::NextLineText() {
    int n = 0;
    const char* next = PeekNext(kLineCapacity, &n);
    if (!next) return std::nullopt;
    return std::string_view(next);
}

void CScanner::HandleContentHeaders() {
    // Each header gathers its own extended name pieces.
    if (StartsWithNoCase("Content-")) m_extendedName.Reset();
    switch (MimeHeaderKind(Line())) {
        case MimeHeader::ContentDisposition:
            // Only this spelling is taken as a disposition; in another the
            // line is read as a parameter line when one is due.
            if (StartsWith("Content-Disposition:")) HandleDisposition();
            break;
        case MimeHeader::ContentTransferEncoding:
            HandleTransferEncoding();
            break;
        case MimeHeader::ContentType:
            m_bParamContinuation = true;
            m_nDataTypeGuess = TYPE_UNKNOWN;
            m_mime.m_nDataType = TYPE_UNKNOWN;
            break;
        default:
            break;
    }
    if (m_bParamContinuation) HandleContentTypeParameters();
}

// A quoted value may go on on the next line; inside BinHex data that line is
// data, so a file name is not joined with it.
CDispositionResult CScanner::ReadDisposition() {
    CDispositionResult found = ParseContentDisposition(Line(), m_mime);
    if (found.m_bWantsNextLine && m_nBinHexState == 0)
        if (const auto next = NextLineText()) found = ParseContentDisposition(Line(), m_mime, next);
    return found;
}

void CScanner::HandleDisposition() {
    m_bParamContinuation = true;
    if (!ReadDisposition().m_bFileName || !m_pRecord) return;
    CFInfo& r = *m_pRecord;
    r.m_strFileName = m_mime.m_strFileName;
    if (r.m_strSubject.empty()) r.m_strSubject = m_mime.m_strFileName;
    if (r.m_nStarts < 1) r.m_nStarts = 1;
    StartRecordAndBodyHere();
}

// The open record and the MIME body both start at this line.
void CScanner::StartRecordAndBodyHere() {
    StartHere();
    m_mime.m_llStartPos = m_llOffset;
    m_mime.m_nStartLine = m_nLine;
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

void CScanner::HandleTransferEncoding() {
    switch (ParseTransferEncoding(Line(), m_options.bMimeText)) {
        case TransferEncoding::Base64:
            StartMimeData(ENC_BASE64);
            break;
        case TransferEncoding::UUencode:
            StartMimeData(ENC_UU);
            break;
        case TransferEncoding::YEnc:
            LeaveBodyToYenc();
            break;
        case TransferEncoding::SevenBit:
            StartMimeText();
            break;
        case TransferEncoding::QuotedPrintable:
            StartQuotedPrintable();
            break;
        case TransferEncoding::BommaNews:
            m_nMessageTypeGuess = ENC_BNEWS;
            if (m_pRecord)
                m_pRecord->m_nEncoding = ENC_BNEWS;
            else
                m_mime.m_nEncoding = ENC_BNEWS;
            break;
        case TransferEncoding::EightBit:
        case TransferEncoding::Other:
            break;
    }
}

// Base64 or UU data announced by the header: a record whose data has not
// begun takes the header as its own; otherwise the data is a body part of
// its own, with a record of its own outside a header block.
void CScanner::StartMimeData(int encoding) {
    if (m_pRecord && !m_bInData) {
        if (encoding == ENC_BASE64)
            m_pRecord->m_nEncoding = m_mime.m_nEncoding = m_nMessageTypeGuess = ENC_BASE64;
        return;  // the parameters of this line are read next
    }
    EndAndFileRecord();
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
}

// The yEnc header lines that follow open their own record: one that holds
// data of some length is filed, one that holds none yet is dropped.
void CScanner::LeaveBodyToYenc() {
    if (!m_pRecord) return;
    if (m_bInData && m_nLine - m_pRecord->m_nStartLine > 8) {
        EndAndFileRecord();
    } else {
        DeleteRecord();
    }
}

// 7bit with plain text kept: the open record becomes text unless its data
// has begun; then it is filed, and a text body opens a record of its own.
void CScanner::StartMimeText() {
    if (m_pRecord && !m_bInData) {
        CFInfo& r = *m_pRecord;
        if (r.m_nDataType == TYPE_UNKNOWN) r.m_nDataType = TYPE_TXT;
        if (r.m_nEncoding == 0) r.m_nEncoding = ENC_TEXT;
        StartHere();
        ApplyIndentation();
        return;
    }
    if (m_pRecord) {
        EndAndFileRecord();
        m_mime.m_llStartPos = m_llOffset + m_nRawLength;
        m_mime.m_nStartLine = m_nLine + 1;
    }
    if (m_mime.m_nEncoding != ENC_TEXT) return;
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

// Whether the open record takes a quoted-printable header as its own: it has
// no encoding yet, the header block is still going on, or it began a few
// lines ago.
bool CScanner::RecordTakesQuotedPrintable() const {
    const CFInfo& r = *m_pRecord;
    return r.m_nEncoding == 0 || m_bHeaderBlock || m_nLine - r.m_nStartLine < 6;
}

void CScanner::StartQuotedPrintable() {
    m_mime.m_nEncoding = ENC_QP;
    if (m_pRecord && RecordTakesQuotedPrintable()) {
        CFInfo& r = *m_pRecord;
        r.m_nEncoding = ENC_QP;
        m_bInData = true;
        r.m_nStarts = 1;
        if (r.m_nDataType == TYPE_UNKNOWN) r.m_nDataType = TYPE_TXT;
        m_nDataTypeGuess = TYPE_UNKNOWN;
        return;
    }
    EndAndFileRecord();
    CFInfo& r = *OpenRecord(false);
    r.m_nDataType = m_nDataTypeGuess ? m_nDataTypeGuess : TYPE_TXT;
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

// A quoted value may go on on the next line; see ReadDisposition.
CContentTypeResult CScanner::ReadContentTypeParameters() {
    const bool joinName = m_nBinHexState == 0;
    CContentTypeResult params = ParseContentTypeParameters(Line(), m_mime, {}, joinName);
    if (params.m_bWantsNextLine)
        if (const auto next = NextLineText())
            params = ParseContentTypeParameters(Line(), m_mime, next, joinName);
    return params;
}

void CScanner::HandleContentTypeParameters() {
    if (m_pRecord) m_nDataTypeGuess = TYPE_UNKNOWN;
    const CContentTypeResult params = ReadContentTypeParameters();
    // Extended name pieces (RFC 2231) win over a plain name.
    const bool extended = m_extendedName.TakeLine(Line());
    if (extended) m_mime.m_strFileName = m_extendedName.Value();

    if (params.m_bFileName || extended) TakeParameterName();
    TakeParameterCounters(params);
    switch (params.m_nType) {
        case MimeTypeWord::Multipart:
            if (params.m_bAppleDouble) TakeAppleDouble();
            break;
        case MimeTypeWord::TextPlain:
        case MimeTypeWord::TextHtml:
            TakeTextType(params.m_nType == MimeTypeWord::TextHtml);
            break;
        case MimeTypeWord::Image:
        case MimeTypeWord::Audio:
        case MimeTypeWord::Video:
            // A UU record is not started again by the image type of its part.
            if (m_pRecord &&
                !(params.m_nType == MimeTypeWord::Image && m_pRecord->m_nEncoding == ENC_UU))
                m_pRecord->IncStarts();
            m_nDataTypeGuess = std::max(params.m_nDataType, 0);
            break;
        case MimeTypeWord::Application:
            TakeApplicationType(params);
            break;
        case MimeTypeWord::MediaClip:
            m_nDataTypeGuess = TYPE_UNKNOWN;
            break;
        case MimeTypeWord::Text:
        case MimeTypeWord::None:
            break;
    }
    if (params.m_nCharsetOffset >= 0 && m_pRecord)
        m_pRecord->SetCharsetFromText(m_szRaw + params.m_nCharsetOffset);

    if (!params.m_bContinues) m_bParamContinuation = false;
    if (m_pRecord) {
        if (m_pRecord->m_nDataType == TYPE_UNKNOWN || m_pRecord->m_nDataType == TYPE_TXT)
            m_pRecord->m_nDataType = m_nDataTypeGuess;
    } else if (m_nDataTypeGuess != TYPE_UNKNOWN) {
        m_mime.m_nDataType = m_nDataTypeGuess;
    }
}

// The name the parameters gave goes to the open record, which starts here.
void CScanner::TakeParameterName() {
    if (!m_pRecord) return;
    CFInfo& r = *m_pRecord;
    r.m_strFileName = m_mime.m_strFileName;
    if (!m_bHeaderBlock) {
        if (r.m_strSubject.empty()) r.m_strSubject = m_mime.m_strSubject;
        if (r.m_nStarts < 1) r.m_nStarts = 1;
    }
    StartRecordAndBodyHere();
}

// Partial id, number and total: the counters of message/partial now come
// from the headers, not from the subject.
void CScanner::TakeParameterCounters(const CContentTypeResult& params) {
    if (params.m_bPartialId && m_pRecord) m_pRecord->SetPartialId(m_mime.m_strPartialId);
    if (params.m_bNumber) m_bCountersFromSubject = false;
    if (!params.m_bTotal) return;
    m_bCountersFromSubject = false;
    const int total = m_mime.m_nTotal;
    if (m_pRecord && m_pRecord->m_nTotal == -1 && m_mime.m_nPart != 0 && total != 0)
        m_pRecord->m_nTotal = total;
}

void CScanner::TakeAppleDouble() {
    if (m_pRecord) {
        m_pRecord->m_nDataType = TYPE_APL;
        return;
    }
    m_nDataTypeGuess = m_mime.m_nDataType = TYPE_APL;
    if (m_mime.m_nEncoding == ENC_TEXT) m_mime.m_nEncoding = 0;
}

// text/plain or text/html starts a text body here. With plain text kept it
// gets a record: a new one, or the open record when that has only just
// begun; one that has run a while is filed first.
void CScanner::TakeTextType(bool html) {
    const int dataType = html ? TYPE_HTM : TYPE_TXT;
    m_mime.m_llStartPos = m_llOffset;
    m_mime.m_nStartLine = m_nLine;
    if (html) m_nDataTypeGuess = TYPE_HTM;
    if (!m_options.bMimeText) return;
    if (!m_pRecord) {
        OpenTextRecord(dataType, !html);
        return;
    }
    CFInfo& r = *m_pRecord;
    if (r.m_nEncoding != 0 && !m_bHeaderBlock && m_nLine - r.m_nStartLine > 2) {
        EndAndFileRecord();
        OpenTextRecord(dataType, !html);
        return;
    }
    if (r.m_nEncoding == 0) r.m_nEncoding = ENC_TEXT;
    StartHere();
}

// An application type is an attachment: it gets a record (text until an
// encoding is known) and one more start; mac-binhex40 makes it BinHex.
void CScanner::TakeApplicationType(const CContentTypeResult& params) {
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
    if (params.m_bBinHex)
        m_mime.m_nEncoding = ENC_BINHEX;
    else
        m_nDataTypeGuess = std::max(params.m_nDataType, 0);
}
