// The scanner's handling of encoded sections: UU and XX begin and end lines,
// BinHex, yEnc, BNews, Base64 bodies and headerless runs of data lines.

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Encoding.h"
#include "core/catalogue/FileTypes.h"
#include "core/catalogue/PartSink.h"
#include "core/decode/YencKeywords.h"
#include "core/io/TextChars.h"
#include "core/scan/HeaderLine.h"
#include "core/scan/LineRecognisers.h"
#include "core/scan/Scanner.h"

namespace {

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// Reads a decimal number after key anywhere in line as strtoll reads it
// (white space and a sign allowed); false when absent.
bool FindNumber(const char* line, const char* key, long long& value) {
    const char* p = std::strstr(line, key);
    if (!p) return false;
    p += std::strlen(key);
    char* end = nullptr;
    long long v = std::strtoll(p, &end, 10);
    if (end == p) return false;
    value = v;
    return true;
}

// A 64-bit count where the record keeps an int: larger ones stop at its limit.
int ClampToInt(int64_t v) {
    return static_cast<int>(std::min<int64_t>(v, INT32_MAX));
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The encoding that a set of classifier bits stands for, UU first. A line
// that passes both the XX and the Base64 test is XX only when it begins
// with "h", as every full XX line does: about a third of all Base64 lines
// hold no "/" and pass the XX test too.
int FirstEncoding(int bits, char first) {
    if ((bits & ENC_XX) && (bits & ENC_BASE64) && first != 'h') bits &= ~ENC_XX;
    for (int code : {ENC_UU, ENC_XX, ENC_BASE64, ENC_BINHEX})
        if (bits & code) return code;
    return 0;
}

}  // namespace

int CScanner::DetectType(const char* data, int length, int encoding) {
    int type = 0;
    DetectTypeFromData(data, length, encoding, &type);
    return type;
}

// ------------------------------------------------------------------ UU and XX

namespace {

// "<octal mode> <name>", the rest of a begin or begin-base64 line. The name
// is the first word when it has a short extension, else the rest of the line
// (so a name with spaces is kept whole). False unless both are there.
bool ParseModeAndName(const char* p, std::string& name) {
    while (IsBlank(*p)) ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '7') ++p;
    if (p == digits || !IsBlank(*p)) return false;
    while (IsBlank(*p)) ++p;
    const char* word = p;
    while (*p && !IsBlank(*p) && !IsLineEnd(*p)) ++p;
    if (p == word) return false;
    name.assign(word, static_cast<size_t>(p - word));
    const auto dot = name.rfind('.');
    const bool shortExtension =
        dot != std::string::npos && name.size() - dot - 1 >= 1 && name.size() - dot - 1 <= 3;
    if (!shortExtension) {
        const char* end = word + std::strlen(word);
        while (end > word && IsLineEnd(end[-1])) --end;
        name.assign(word, static_cast<size_t>(end - word));
    }
    return true;
}

}  // namespace

void CScanner::HandleBeginLine() {
    m_strName.clear();
    if (m_nLength > 55 || m_nLength < 12) JoinWrappedBeginLine();
    std::string name;
    if (!ParseModeAndName(m_szRaw + 6, name)) return;
    m_strName = name;
    if (m_pRecord && BeginEndsOpenRecord()) EndAndFileRecord();
    if (m_pRecord)
        TakeOverRecordForBegin(name);
    else
        OpenBeginRecord(name);
}

// A long name may have been wrapped onto the next line or two: they are
// joined to the begin line for parsing, and the file goes back so that they
// are read again as ordinary lines.
void CScanner::JoinWrappedBeginLine() {
    const int64_t back = m_file.GetPosition64();
    int joined = 0;
    while (joined < 2 && m_nLength < 452) {
        int n = 0;
        const char* next = PeekNext(kLineCapacity, &n);
        if (!next || n >= 83 || next[0] == 'M' || next[0] == 'h') break;
        int nextLength = 0;
        bool ended = false;
        m_file.ReadLine(m_szPeek, kLineCapacity, &nextLength, &ended);
        int skip = m_nIndentRun != 0 ? std::min(m_nPrefixLength, nextLength) : 0;
        while (m_nLength > 0 && IsLineEnd(m_szRaw[m_nLength - 1])) --m_nLength;
        while (nextLength > skip && IsLineEnd(m_szPeek[nextLength - 1])) --nextLength;
        int add = std::min(nextLength - skip, kLineCapacity - 2 - m_nLength);
        std::memcpy(m_szRaw + m_nLength, m_szPeek + skip, static_cast<size_t>(std::max(add, 0)));
        m_nLength += std::max(add, 0);
        m_szRaw[m_nLength++] = '\n';
        m_szRaw[m_nLength] = '\0';
        LineChanged();
        ++joined;
    }
    m_file.Seek64(back, CFile::begin);
}

// A begin line inside a named, started record whose data has begun (or a
// MIME body part some lines on) starts a new file.
bool CScanner::BeginEndsOpenRecord() const {
    const CFInfo& r = *m_pRecord;
    return r.m_nStarts > 0 && !r.m_strFileName.empty() && r.m_nEncoding != 0 &&
           (m_bInData || (m_bMimeBody && m_nLine - r.m_nStartLine > 6));
}

// The open record (a subject line's, say) becomes the UU file the begin
// line names.
void CScanner::TakeOverRecordForBegin(const std::string& name) {
    CFInfo& r = *m_pRecord;
    r.m_nEncoding = ENC_UU;
    m_bMimeBody = false;
    m_nDataTypeGuess = TYPE_UNKNOWN;
    m_mime.m_nDataType = TYPE_UNKNOWN;
    m_mime.m_strFileName.clear();
    r.m_nDataType = TYPE_UNKNOWN;
    StartHere();
    m_bBeginCheck = true;
    if (!EqualNoCase(r.m_strFileName, name)) r.m_strFileName = name;
    r.m_nStarts = 1;
}

// A begin line with no record: a new one, its part counters from the
// subject line or from the message's context.
void CScanner::OpenBeginRecord(const std::string& name) {
    const bool mimeUU = m_bMimeBody && m_mime.m_nEncoding == ENC_UU;
    CFInfo& r = *OpenRecord(mimeUU);
    m_bBeginCheck = !mimeUU;
    r.m_strFileName = name;
    r.m_strSubject = name;
    StartHere();
    r.m_nPart = m_nSubjectPart == 0 ? 1 : m_nSubjectPart;
    r.m_nTotal = m_nSubjectTotal;
    r.m_nStarts = 0;
    r.m_nEnds = 0;
    r.m_nEncoding = ENC_UU;
    if (!m_mime.m_strSubject.empty()) {
        r.m_strSubject = m_mime.m_strSubject;
        if (m_mime.m_nPart > 0 && m_mime.m_nTotal > 0) {
            r.m_nPart = m_mime.m_nPart;
            r.m_nTotal = m_mime.m_nTotal;
        }
    }
    r.m_strFullSubject = m_mime.m_strFullSubject;
    m_bMimeBody = false;
    r.m_nStarts = 1;
}

void CScanner::BeginCheck() {
    m_bBeginCheck = false;
    m_bHeaderBlock = false;
    if (!m_pRecord) return;
    CFInfo& r = *m_pRecord;
    const bool strictUU = IsUULine(m_szRaw, m_nLength, true);
    // What the begin check decides is also the message type guess, so that
    // the shape of the data lines after it (an XX line may look like Base64
    // too) does not decide it again.
    if (m_nLength > 60 && m_szRaw[0] == 'h') {
        r.m_nEncoding = m_nMessageTypeGuess = ENC_XX;
    } else if (!strictUU && r.m_nEncoding == ENC_UU && IsXXLine(m_szRaw, m_nLength)) {
        r.m_nEncoding = m_nMessageTypeGuess = ENC_XX;
    } else if (m_nLength > 60 && !strictUU && r.m_nEncoding == ENC_UU &&
               IsBase64Line(m_szRaw, m_nLength)) {
        r.m_nEncoding = m_nMessageTypeGuess = ENC_BASE64;
        m_nBase64LineLength = m_nLength;
        m_nBase64LineCount = 0;
        m_options.bMimeText = false;
    } else if (m_nLength > 60 && strictUU) {
        m_nMessageTypeGuess = ENC_UU;
    }
}

// "begin-base64 <mode> <name>" opens Base64 data that runs up to a "===="
// line, every line between them data whatever its length.
bool CScanner::HandleBeginBase64Line() {
    std::string name;
    if (!ParseModeAndName(m_szRaw + 13, name)) return false;
    if (m_pRecord && m_pRecord->m_nStarts > 0 && m_bInData) EndAndFileRecord();
    CFInfo& r = m_pRecord ? *m_pRecord : *OpenRecord(false);
    r.m_strFileName = name;
    if (r.m_strSubject.empty() || m_mime.m_strSubject.empty()) r.m_strSubject = name;
    if (r.m_nPart < 1) r.m_nPart = 1;
    r.m_nEncoding = ENC_BASE64;
    r.m_nDataType = TYPE_UNKNOWN;
    r.m_nStarts = 1;
    r.m_nEnds = 0;
    StartHere();
    ApplyIndentation();
    m_bBeginBase64 = true;
    m_bInData = true;
    m_bMimeBody = false;
    m_nMessageTypeGuess = ENC_BASE64;
    m_nDataTypeGuess = TYPE_UNKNOWN;
    ClearBase64State();
    return true;
}

void CScanner::HandleEndLine() {
    if (!m_pRecord) return;
    CFInfo& r = *m_pRecord;
    int encoding = r.m_nEncoding;
    if (encoding == 0) encoding = m_sink.InheritEncoding(r);
    if (r.m_nEncoding == ENC_QP) {
        r.m_nEncoding = ENC_UU;
        r.m_nStarts = 0;
        r.m_nDataType = TYPE_UNKNOWN;
        encoding = ENC_UU;
    }
    if (encoding == 0 && r.m_nPart == r.m_nTotal) encoding = ENC_UU;
    if (encoding != 0 && encoding != ENC_UU && encoding != ENC_XX) return;
    if (r.m_nEncoding == 0) r.m_nEncoding = encoding;
    CloseSection();
}

// ------------------------------------------------------------------ BinHex

void CScanner::HandleBinHexIntro() {
    if (m_pRecord) {
        const int enc = m_pRecord->m_nEncoding;
        if ((m_pRecord->m_nStarts > 0 && !m_bMimeBody) || enc == ENC_BASE64 || enc == ENC_UU)
            EndAndFileRecord();
    }
    m_nBinHexState = 1;
    m_nMessageTypeGuess = ENC_BINHEX;
    if (m_pRecord) {
        m_pRecord->m_nEncoding = ENC_BINHEX;
        m_pRecord->IncStarts();
        return;
    }
    CFInfo& r = *OpenRecord(false);
    r.m_nTotal = -1;
    StartHere();
    r.m_nPart = 1;
    r.m_nStarts = 0;
    r.m_nEnds = 0;
    r.m_nEncoding = ENC_BINHEX;
    ApplyIndentation();
    if (m_bMimeBody) {
        r.m_nDataType = m_nDataTypeGuess;
        r.m_strSubject = m_mime.m_strSubject;
        r.m_strFileName = m_mime.m_strFileName;
        r.m_nPart = m_mime.m_nPart;
        r.m_nTotal = m_mime.m_nTotal;
    }
    r.IncStarts();
}

void CScanner::FollowBinHexState() {
    if (IsBlankLine()) {
        if (m_nBinHexState == 2) m_nBinHexState = 0;
        return;
    }
    // The lines are collected without their line ends, so that the header
    // read from the first two lines runs on across the join.
    size_t content = static_cast<size_t>(m_nLength);
    while (content > 0 && IsLineEnd(m_szRaw[content - 1])) --content;
    if (m_nBinHexState == 1) {
        if (m_szRaw[0] != ':' && m_szRaw[0] != '#') return;
        m_strBinHex.assign(m_szRaw, std::min<size_t>(content, 512));
        m_bInData = true;
        if (LastNonSpaceByte() != ':') {
            m_nBinHexState = 2;
            return;
        }
    } else {
        const size_t room = 512 - std::min<size_t>(m_strBinHex.size(), 512);
        m_strBinHex.append(m_szRaw, std::min(content, room));
    }
    // Enough of the data to read the Macintosh header: type and name.
    const int type =
        DetectType(m_strBinHex.data(), static_cast<int>(m_strBinHex.size()), ENC_BINHEX);
    if (type > TYPE_UNKNOWN) {
        m_nDataTypeGuess = type;
        if (m_pRecord) m_pRecord->m_nDataType = type;
    }
    if (m_pRecord) {
        // The header name is read from a copy: the buffer stays as collected.
        char name[kLineCapacity + 8];
        const int n = static_cast<int>(std::min<size_t>(m_strBinHex.size(), kLineCapacity));
        std::memcpy(name, m_strBinHex.data(), static_cast<size_t>(n));
        name[n] = '\0';
        if (BinHexHeaderName(name, n, 256)) {
            m_pRecord->m_strFileName = name;
            if (m_pRecord->m_strSubject.empty()) m_pRecord->m_strSubject = name;
        }
    }
    m_nBinHexState = 0;
}

// ------------------------------------------------------------------ yEnc and BNews

// Opens the record of a yEnc or BNews header, filing one it replaces.
static bool ShouldReplace(const CFInfo& r, bool mimeBody) {
    if (!mimeBody && r.m_nStarts > 0) return true;
    return r.m_nEncoding == ENC_BASE64 || r.m_nEncoding == ENC_UU;
}

// A yEnc or BNews header starts a section of its own: a record that
// already holds a started section, or Base64 or UU data, is filed first;
// without a record one is opened that knows no part numbers yet.
CFInfo& CScanner::RecordForSectionHeader() {
    if (m_pRecord && ShouldReplace(*m_pRecord, m_bMimeBody)) EndAndFileRecord();
    if (!m_pRecord) {
        CFInfo& r = *OpenRecord(true);
        r.m_nPart = -1;
        r.m_nTotal = -1;
        r.m_nEnds = 0;
    }
    return *m_pRecord;
}

void CScanner::HandleYencHeader() {
    CFInfo& r = RecordForSectionHeader();
    StartHere();
    r.m_nStarts = 1;
    m_bInData = false;
    r.m_nEncoding = ENC_YENC;
    m_nMessageTypeGuess = ENC_YENC;
    ApplyIndentation();
    TakeYencHeader(r, ParseYencBegin(m_szRaw));

    int n = 0;
    const char* next = PeekNext(kLineCapacity, &n);
    if (next && std::strstr(next, "=ypart")) {
        TakeYencPartLine(r, ParseYencPart(next));
    } else if (next && n > 126) {
        m_bMimeBody = false;
        m_bParamContinuation = false;
    }
    r.IncStarts();
}

// The values of the "=ybegin" line; without part= it is a file of one part.
void CScanner::TakeYencHeader(CFInfo& r, const CYencBegin& begin) {
    if (begin.m_nPart != -1) {
        r.EditDeclared().nYencPart = r.m_nPart = begin.m_nPart;
    } else {
        r.m_nPart = 1;
        r.m_nTotal = 1;
    }
    if (begin.m_nLine != -1) r.EditDeclared().nLineLength = begin.m_nLine;
    if (begin.m_llSize > 0) r.EditDeclared().llFileSize = begin.m_llSize;
    if (begin.m_bHasName) {
        // Some posters write "(null)" for a name they lack: the subject stays.
        if (strcasecmp(begin.m_strName.c_str(), "(null)") != 0) {
            r.m_strFileName = begin.m_strName;
            r.m_strSubject = begin.m_strName;
        } else {
            r.m_strFileName = r.m_strSubject;
        }
        m_strName = r.m_strFileName;
    }
    if (begin.m_nTotal != -1) r.EditDeclared().nYencTotal = r.m_nTotal = begin.m_nTotal;
}

// The "=ypart" line after the header: the part's offsets in the file, and
// from them the part count when the header gave none.
void CScanner::TakeYencPartLine(CFInfo& r, const CYencPart& part) {
    if (part.m_llBegin != -1) r.EditDeclared().llPartBegin = part.m_llBegin;
    if (part.m_llEnd != -1) r.EditDeclared().llPartEnd = part.m_llEnd;
    const int64_t fileSize = r.Declared().llFileSize;
    const int64_t begin = r.Declared().llPartBegin;
    const int64_t end = r.Declared().llPartEnd;
    // Offsets of any size may be written there: the part size is only
    // taken when it can be computed (end - begin + 1 in range).
    long long partSize = 0;
    if (__builtin_sub_overflow(end, begin, &partSize) ||
        __builtin_add_overflow(partSize, 1, &partSize))
        partSize = 0;
    if (r.m_nTotal <= 1 && partSize > 0 && (fileSize > end || begin > 1)) {
        const long long parts = fileSize / partSize + (fileSize % partSize != 0 ? 1 : 0);
        const bool lastPart = fileSize > 1 && fileSize == end;
        if (!lastPart) r.m_nTotal = r.EditDeclared().nYencTotal = ClampToInt(parts);
    }
}

void CScanner::HandleYencTrailer() {
    CFInfo& r = *m_pRecord;
    const CYencEnd end = ParseYencEnd(m_szRaw);
    if (end.m_bHasCrc32 || end.m_bHasPcrc32) r.EditDeclared().nCrc32 = end.RecordedCrc();
    if (end.m_llSize != -1) r.EditDeclared().nPartSize = ClampToInt(end.m_llSize);
    if (end.m_nPart != -1) {
        const int n = end.m_nPart;
        if (n != r.m_nPart) {
            r.EditDeclared().nYencPart = n;
            if (r.m_nPart == 1) r.m_nPart = n;
        }
        if (n != r.m_nTotal && r.Declared().llFileSize == r.Declared().llPartEnd)
            r.m_nPart = r.m_nTotal = r.EditDeclared().nYencPart = n;
    }
    FileSectionEndingHere();
    m_bInData = false;
}

void CScanner::HandleBNewsHeader() {
    CFInfo& r = RecordForSectionHeader();
    m_bInData = false;
    StartHere();
    r.m_nStarts = 1;
    r.m_nEncoding = ENC_BNEWS;
    r.m_nDataType = TYPE_UNKNOWN;
    m_nMessageTypeGuess = ENC_BNEWS;
    ApplyIndentation();
    long long v = 0;
    if (FindNumber(m_szRaw, "Size=", v) && v > 0) r.EditDeclared().nPartSize = ClampToInt(v);
    if (const char* file = std::strstr(m_szRaw, "File=[")) {
        file += 6;
        const char* close = std::strchr(file, ']');
        if (close) {
            r.m_strFileName.assign(file, static_cast<size_t>(close - file));
            r.m_strSubject = r.m_strFileName;
            m_strName = r.m_strFileName;
        }
    }
    int n = 0;
    if (const char* next = PeekNext(kLineCapacity, &n)) {
        const int type = DetectType(next, n, ENC_BNEWS);
        if (type > TYPE_UNKNOWN) {
            r.m_nDataType = type;
            m_bInData = true;
        }
    }
}

// ------------------------------------------------------------------ data ends

bool CScanner::DataEndTests() {
    CFInfo& r = *m_pRecord;
    if (r.m_nEncoding == ENC_BINHEX) {
        int content = m_nLength;
        while (content > 0 && IsLineEnd(m_szRaw[content - 1])) --content;
        // The closing ":" may stand alone on its line.
        if (LastNonSpaceByte() == ':' && (content == 1 || IsBinHexLine(m_szRaw, content))) {
            FileSectionEndingHere();
            m_bInData = false;
            m_bMimeBody = false;
            return true;
        }
        return false;
    }
    if (r.m_nEncoding == ENC_BASE64) return Base64EndTests();
    if (r.m_nEncoding == ENC_BNEWS && m_bInData && m_nLength < 246) {
        const long long e = static_cast<long long>(r.Declared().nPartSize) * 41 / 40;
        const long long lines = m_nLine - r.m_nStartLine;
        const long long allowance = lines > e / 247 ? e + 2 * lines : e + 2 * (e / 247);
        if (m_llOffset + m_nRawLength - r.m_llStartPos >= allowance || HeaderLine()) {
            FileSectionEndingHere();
            return true;
        }
    }
    return false;
}

bool CScanner::Base64EndTests() {
    if (m_bBeginBase64) {
        if (StartsWith("====")) {
            m_bBeginBase64 = false;
            FileSectionEndingHere();
            m_bInData = false;
            m_nMessageTypeGuess = 0;
            m_nDataTypeGuess = TYPE_UNKNOWN;
            ClearBase64State();
        }
        return true;  // every other line is data
    }
    const bool blank = IsBlankLine();
    if (m_nBase64LineLength == 0) {
        if (blank)
            m_bBase64Blank = true;
        else if (m_bBase64Blank && m_nLength >= 46 && m_nLength <= 79) {
            m_nBase64LineLength = m_nLength;
            m_nBase64LineCount = 0;
        }
        return false;
    }
    if (LastNonSpaceByte() == '=') {
        CloseSection();
        m_bInData = false;
        m_bMimeBody = false;
        ClearBase64State();
        return true;
    }
    const bool lastWasWhole = m_bBase64WholeLine;
    m_bBase64WholeLine = false;
    if (m_nLength == m_nBase64LineLength) {
        ++m_nBase64LineCount;
        // A line of the body's length is taken as data; its groups are
        // counted without testing its alphabet again.
        m_bBase64WholeLine = m_bInData && IsWholeBase64Line(false);
    } else if (m_nLength < m_nBase64LineLength) {
        if (!blank && !HeaderLine()) {
            m_bBase64WholeLine = m_bInData && IsWholeBase64Line(true);
            return false;
        }
        // A blank or header line ends the body after more than five full
        // lines, or right after a line of whole groups: the data stop there.
        if (m_nBase64LineCount <= 5 && !lastWasWhole) {
            if (blank) ClearBase64State();
            return false;
        }
        int n = 0;
        const char* next = PeekNext(kLineCapacity, &n);
        if (next && IsBase64Line(next, n)) return true;  // a stray line inside the body
        MarkBase64End();
        EndHere(true);
        FileRecord();
        // The data of the body is over. Kept, its line length and the in-data
        // flag would end the next attachment's record at its first header
        // line. The name stays: a partial message goes on in the next part.
        m_bInData = false;
        ClearBase64State();
        return true;
    }
    if (blank) ClearBase64State();
    return false;
}

void CScanner::ClearBase64State() {
    m_nBase64LineLength = 0;
    m_nBase64LineCount = 0;
    m_bBase64Blank = false;
    m_bBase64WholeLine = false;
}

// The end of a Base64 body found by its shape: a single part gets both of
// its end marks.
void CScanner::MarkBase64End() {
    CFInfo& r = *m_pRecord;
    r.IncEnds();
    if (r.m_nPart == 1 && (r.m_nTotal == -1 || r.m_nTotal == 1)) r.IncEnds();
}

// A line of whole groups of four Base64 characters: the data may end after
// it (a line cut short seldom keeps whole groups).
bool CScanner::IsWholeBase64Line(bool testAlphabet) const {
    int content = m_nLength;
    while (content > 0 && (IsLineEnd(m_szRaw[content - 1]) || IsBlank(m_szRaw[content - 1])))
        --content;
    return content > 0 && content % 4 == 0 && (!testAlphabet || IsBase64Line(m_szRaw, m_nLength));
}

// ------------------------------------------------------------------ data lines

// The bits of a line found by its shape, less UU when the line holds lower
// case: UU never uses it, and a line of text ("Message be they been...")
// passes the loose UU test. Only begin lines make such lines UU.
int CScanner::WithoutTextAsUU(int bits) const {
    if ((bits & ENC_UU) && !IsUULine(m_szRaw, m_nLength, true)) bits &= ~ENC_UU;
    return bits;
}

void CScanner::DetectDataLines() {
    if (!m_pRecord) {
        if (m_bHeaderBlock || m_nLength <= 60 || m_nLength > 80) return;
        int bits = WithoutTextAsUU(ClassifyDataLine(m_szRaw, m_nLength));
        if (bits && m_nBinHexState == 0) {
            int n = 0;
            const char* next = PeekNext(kLineCapacity, &n);
            if (!next || n == 0 || (n == 1 && next[0] == '\n'))
                bits = 0;
            else if ((ClassifyDataLine(next, n) & bits) == 0)
                bits = 0;
        }
        if (!(bits & (ENC_UU | ENC_BASE64))) return;
        const bool base64 = (bits & ENC_UU) == 0;
        m_bInData = true;
        m_mime.m_bPartial = false;
        m_nMessageTypeGuess = m_mime.m_nEncoding = base64 ? ENC_BASE64 : ENC_UU;
        CFInfo& r = *OpenRecord(true);
        r.m_strSubject = m_mime.m_strFileName;
        r.m_tDate = m_mime.m_tDate;
        r.m_strFullSubject = m_mime.m_strFullSubject;
        m_nBase64LineLength = m_nLength;
        m_nBase64LineCount = 0;
        StartHere();
        ApplyIndentation();
        if ((!m_bMimeBody && m_mime.m_nPart < 1) || (base64 && m_mime.m_nPart <= 1)) {
            const int type = DetectType(m_szRaw, m_nLength, r.m_nEncoding);
            if (type > TYPE_UNKNOWN) m_nDataTypeGuess = r.m_nDataType = type;
            if (r.m_nStarts == 0) r.m_nStarts = 1;
        }
        return;
    }

    CFInfo& r = *m_pRecord;
    if (m_bInData || m_bHeaderBlock || m_nBinHexState != 0 || r.m_nEncoding == ENC_QP ||
        m_nLength < 21)
        return;
    int bits = 0;
    if (r.m_nEncoding == ENC_YENC) {
        bits = m_szRaw[0] == '=' ? 0 : ENC_YENC;
    } else {
        bits = WithoutTextAsUU(ClassifyDataLine(m_szRaw, m_nLength));
        if (bits) {
            int n = 0;
            const char* next = PeekNext(kLineCapacity, &n);
            const int shared = next ? (ClassifyDataLine(next, n) & bits) : 0;
            if (shared == 0 || (shared == ENC_UU && m_szRaw[0] != 'M') ||
                (shared == ENC_XX && m_szRaw[0] != 'h'))
                bits = 0;
        }
    }
    // Lines that look like no data decide nothing (a begin line, for one).
    if (bits != 0 && (m_nMessageTypeGuess == 0 || m_nMessageTypeGuess == ENC_TEXT)) {
        const int encoding = FirstEncoding(bits, m_szRaw[0]);
        if (encoding == ENC_BASE64 && m_options.bMimeText && m_mime.m_nEncoding == ENC_TEXT) {
            m_bInData = true;
            m_mime.m_bPartial = false;
            return;
        }
        if (encoding) m_nMessageTypeGuess = encoding;
        r.m_nEncoding = m_nMessageTypeGuess;
        if (m_nMessageTypeGuess == ENC_BASE64 && m_nBase64LineLength == 0)
            m_nBase64LineLength = m_nLength;
    }
    if (m_nMessageTypeGuess <= 1 || bits == 0) return;
    m_bInData = true;
    const int type = DetectType(m_szRaw, m_nLength, bits);
    if (m_nDataTypeGuess > TYPE_UNKNOWN && type > TYPE_UNKNOWN && m_nDataTypeGuess != type &&
        m_nDataTypeGuess != TYPE_APL) {
        m_nDataTypeGuess = TYPE_UNKNOWN;
        r.m_nDataType = TYPE_UNKNOWN;
    }
    ApplyIndentation();
    if (type > TYPE_UNKNOWN) m_nDataTypeGuess = r.m_nDataType = type;
    if (r.m_nStarts == 0 && (r.m_nEncoding != ENC_UU || r.m_nDataType != TYPE_UNKNOWN)) {
        StartHere();
        if (r.m_nPart < 2) r.IncStarts();
    } else if (r.m_nStarts > 0 && !m_bStartPlaced && r.m_llStartPos == 0 &&
               r.m_nDataType == TYPE_UNKNOWN && r.m_nEncoding == ENC_UU) {
        // A record taken over from the message at the top of the input starts
        // at its first data line; one whose begin line is at offset 0 keeps it.
        StartHere();
    }
}
