#include "core/scan/Scanner.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/Encoding.h"
#include "core/Host.h"
#include "core/Log.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/FileTypes.h"
#include "core/catalogue/PartSink.h"
#include "core/io/LineEnds.h"
#include "core/io/TextChars.h"
#include "core/scan/EncodedWords.h"
#include "core/scan/HeaderLine.h"
#include "core/scan/LineRecognisers.h"
#include "core/scan/Subject.h"

namespace {

constexpr int kMaxIndentRun = 16384;
constexpr unsigned kInputFlags = CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary;
constexpr int64_t kReadAheadFrom = 1 << 20;

}  // namespace

int ScanInputFile(const std::string& path, IPartSink& sink, IHost* host, CScanOptions& options,
                  CScanRange* range) {
    CScanner scanner(path, sink, host, options);
    return scanner.Run(range);
}

CScanner::CScanner(const std::string& path, IPartSink& sink, IHost* host, CScanOptions& options)
    : m_strPath(path), m_inputPath(path), m_sink(sink), m_pHost(host), m_options(options) {
    m_szRaw[0] = '\0';
    m_szPeek[0] = '\0';
}

// ------------------------------------------------------------------ run

int CScanner::Run(CScanRange* range) {
    m_pRange = range;
    try {
        if (Start(range)) {
            while (!m_bStop && ProcessLine()) {
            }
        }
        Finish(range);
    } catch (const CFileException& e) {
        // A read error ends the run: what was filed stays filed.
        ReportFileError(m_pHost, e);
        m_pRecord.reset();
        if (range) {
            range->llResumeOffset = m_llOffset;
            range->nResumeLine = m_nLine;
        }
        if (m_pHost) m_pHost->SetProgress(-1);
    } catch (const std::bad_alloc&) {
        m_pRecord.reset();
        if (m_pHost) {
            m_pHost->Beep();
            m_pHost->SetStatusText(LoadString(MSG_OUT_OF_MEMORY));
            m_pHost->SetAbort(true);
            m_pHost->SetProgress(-1);
        }
        return m_nFiled > 0 ? -m_nFiled : -1;
    }
    return m_nFiled;
}

bool CScanner::Start(CScanRange* range) {
    if (!m_file.Open(m_strPath, kInputFlags)) return false;
    int64_t length = m_file.GetLength64();
    // A large input is read on another core while this one scans; for a
    // small one the thread would cost more than it saves.
    if (length >= kReadAheadFrom) m_file.ReadAheadOnThread();
    if (length == 0) length = 1;
    m_llDivisor = length / 100 + 1;
    const bool resume = range && range->llResumeOffset != 0;
    if (resume) {
        if (m_file.Seek64(range->llResumeOffset, CFile::begin) != range->llResumeOffset)
            return false;
        m_llOffset = range->llResumeOffset;
        if (range->nResumeLine != 0) m_nLine = range->nResumeLine - 1;
    }
    LogMessage1(m_pHost, resume ? MSG_CONTINUE_PROCESSING : MSG_PROCESSING_FILE, m_strPath);
    return true;
}

void CScanner::PumpIfDue() {
    if (!m_bForceRefresh && (m_nLine & 0xFF) != 0) return;
    m_bForceRefresh = false;
    if (!m_pHost) return;
    m_pHost->SetProgress(static_cast<int>(m_llOffset / m_llDivisor + 1));
    if (!m_pHost->PumpMessages()) m_bStop = true;
}

bool CScanner::ProcessLine() {
    PumpIfDue();
    if (m_bStop) return false;
    CBufFile::CLineView line;
    if (!m_file.ReadLineView(line, kLineCapacity)) return false;
    std::memcpy(m_szRaw, line.text, static_cast<size_t>(line.length));
    m_szRaw[line.length] = '\0';
    m_nRawLength = line.length;
    m_bEnded = line.ended;
    if (m_pRange && m_pRange->llStopOffset && m_llOffset + m_nRawLength > m_pRange->llStopOffset) {
        // The line reaches past the stop offset: it is left for the next run.
        m_bStop = true;
        return false;
    }
    if (m_bEnded) ++m_nLine;
    m_nLength = m_nRawLength;
    m_bSkipRest = false;

    FoldLineEnd();
    if (m_options.bAutoIndentDetect) DetectIndentation();
    LineChanged();
    if (m_bBeginCheck) BeginCheck();

    // The handlers of words that the line's first byte cannot begin are
    // not run: they would find nothing to do.
    using namespace line_start;
    TrackHeaderBlock();
    if (m_nBinHexState != 0) FollowBinHexState();
    TrackQuotedOriginal();
    if (MayBe(kFace) && HandleFaceHeader()) m_bSkipRest = true;
    if (!m_bSkipRest && MayBe(kFrom)) TakeSenderAddress();

    if (!m_bSkipRest && MayBe(kKeyword | kMimeHeader | kDashes)) m_bSkipRest = HandleKeywordLine();

    if (!m_bSkipRest) {
        if (m_bHeaderBlock && MayBe(kDate)) TakeDate();
        if (m_pRecord && DataEndTests()) m_bSkipRest = true;
    }
    if (!m_bSkipRest && m_pRecord) EndByHeaderRun();
    // Parameter lines continue a Content-Type header whatever they begin with.
    if (!m_bSkipRest && m_bMimeBody && (m_bParamContinuation || MayBe(kMimeHeader)))
        HandleContentHeaders();
    if (!m_bSkipRest && m_pRecord && MayBe(kArticleOrSection)) {
        if (StartsWith("Article "))
            HandleArticleLine();
        else if (StartsWith("section "))
            HandleSectionLine();
    }
    if (!m_bSkipRest) DetectDataLines();

    m_llOffset += m_nRawLength;
    if (m_pHost && m_pHost->IsAborted()) {
        // Esc: the part under construction is dropped, earlier ones stay.
        if (m_pRecord) {
            DeleteRecord();
            m_pHost->SetStatusText(LoadString(MSG_ABORTED));
        }
        m_bStop = true;
    }
    return true;
}

// The line's keyword decides which handler reads it. True when the rest of
// the line's handling is to be skipped.
bool CScanner::HandleKeywordLine() {
    if ((!m_options.bAssumeSorted && StartsWith("Subject:")) ||
        (StartsWith("section") && m_llOffset < 100))
        return HandleSubjectLine();
    if (StartsWith("_=_ Part ")) return HandleSeparatorLine();
    if (StartsWith("begin-base64 ")) return HandleBeginBase64Line();
    if (StartsWith("begin "))
        HandleBeginLine();
    else if (StartsWith("end") && m_nLength <= 5)
        HandleEndLine();
    else if (StartsWith("(This file"))
        HandleBinHexIntro();
    else if (StartsWith("=ybegin ") && LineContains("name=") && LineContains("line="))
        HandleYencHeader();
    else if (StartsWith("=yend ") && m_pRecord)
        HandleYencTrailer();
    else if (StartsWith("<<BPST ") && LineContains("Size=") &&
             std::strstr(std::strstr(m_szRaw, "Size="), "!BPST>>"))
        HandleBNewsHeader();
    else
        return HandleMimeBoundaries();
    return false;
}

void CScanner::Finish(CScanRange* range) {
    if (m_pRecord) {
        if (m_pRecord->m_nEncoding == ENC_QP && m_pRecord->m_nStarts > 0 && m_pRecord->m_nEnds == 0)
            m_pRecord->IncEnds();
        // Base64 data that stopped at the end of the input after a line of
        // whole groups came to its end, unless it is a part of a multipart
        // message: that ends at its boundary, and without one it was cut.
        if (m_pRecord->m_nEncoding == ENC_BASE64 && m_bBase64WholeLine && m_pRecord->m_nEnds == 0 &&
            m_mime.m_strBoundary.empty() && !m_mime.m_bMultipart)
            MarkBase64End();
        EndAndFileRecord();
        m_mime.m_strFileName.clear();
    }
    if (range) {
        range->llResumeOffset = m_llOffset;
        range->nResumeLine = m_nLine;
    }
    if (m_pHost) m_pHost->SetProgress(-1);
}

// ------------------------------------------------------------------ line shape

void CScanner::FoldLineEnd() {
    m_nLength = ::FoldLineEnd(m_szRaw, m_nLength);
}

void CScanner::DetectIndentation() {
    const int prefix = IndentPrefixLength(m_szRaw, m_nLength);
    if (prefix > 0) {
        // The next line confirms a prefix; so does the line before, so that
        // the last line of a quoted block (its "end" line, say) keeps it.
        int confirmed = 0;
        int peekLength = 0;
        if ((prefix == m_nPrefixLength && m_nIndentRun > 0) ||
            (PeekRaw(255, &peekLength) && IndentPrefixLength(m_szPeek, peekLength) == prefix))
            confirmed = prefix;
        if (confirmed == m_nPrefixLength) {
            if (m_nIndentRun < kMaxIndentRun) ++m_nIndentRun;
            if (m_nIndentRun == 5 && m_pRecord && m_nLine - m_pRecord->m_nStartLine <= 24)
                m_pRecord->m_nIndent = confirmed;
        } else {
            m_nPrefixLength = confirmed;
            m_nIndentRun = 1;
        }
        if (confirmed > 0) {
            std::memmove(m_szRaw, m_szRaw + confirmed,
                         static_cast<size_t>(m_nLength - confirmed + 1));
            m_nLength -= confirmed;
            LineChanged();
        }
        return;
    }
    if (!IsBlankLine()) m_nPrefixLength = 0;
    if (m_nIndentRun < kMaxIndentRun) ++m_nIndentRun;
    if (m_nIndentRun == 5 && m_pRecord && m_nLine - m_pRecord->m_nStartLine < 25)
        m_pRecord->m_nIndent = m_nPrefixLength;
}

bool CScanner::PeekRaw(int capacity, int* length) {
    CBufFile::CLineView next;
    if (!m_file.PeekLineView(next, capacity)) return false;
    std::memcpy(m_szPeek, next.text, static_cast<size_t>(next.length));
    m_szPeek[next.length] = '\0';
    *length = next.length;
    return true;
}

const char* CScanner::PeekNext(int capacity, int* length) {
    int n = 0;
    if (!PeekRaw(capacity, &n)) {
        *length = 0;
        return nullptr;
    }
    // Fold CRs before the final LF as for the current line.
    n = ::FoldLineEnd(m_szPeek, n);
    int skip = m_nIndentRun != 0 ? m_nPrefixLength : 0;
    if (skip > n) skip = n;
    *length = n - skip;
    return m_szPeek + skip;
}

bool CScanner::LineContains(const char* word) const {
    return std::strstr(m_szRaw, word) != nullptr;
}

bool CScanner::IsBlankFromStart() const {
    for (int i = 0; i < m_nLength; ++i)
        if (!IsBlank(m_szRaw[i]) && m_szRaw[i] != '\n' && m_szRaw[i] != '\r') return false;
    return true;
}

char CScanner::LastNonSpaceByte() const {
    for (int i = m_nLength - 1; i >= 0; --i)
        if (!IsBlank(m_szRaw[i]) && m_szRaw[i] != '\n' && m_szRaw[i] != '\r') return m_szRaw[i];
    return '\0';
}

// ------------------------------------------------------------------ records

CFInfo* CScanner::OpenRecord(bool fillFromMime) {
    m_pRecord = std::make_unique<CFInfo>();
    m_bStartPlaced = m_bBeginBase64 = false;
    if (fillFromMime) FillPartFromMime(*m_pRecord, m_mime);
    m_pRecord->SetInputFile(m_inputPath);
    return m_pRecord.get();
}

void CScanner::StartHere() {
    m_pRecord->m_llStartPos = m_llOffset;
    m_pRecord->m_nStartLine = m_nLine;
    m_bStartPlaced = true;
}

void CScanner::ApplyIndentation() {
    if (m_pRecord && m_nIndentRun > 4) m_pRecord->m_nIndent = m_nPrefixLength;
}

void CScanner::EndHere(bool previousLineNumber) {
    m_pRecord->m_llEndPos = m_llOffset;
    m_pRecord->m_nEndLine = previousLineNumber ? m_nLine - 1 : m_nLine;
}

void CScanner::EndAfterThisLine() {
    m_pRecord->m_llEndPos = m_llOffset + m_nRawLength;
    m_pRecord->m_nEndLine = m_nLine;
}

void CScanner::FileRecord(bool addToLiveList) {
    if (!m_pRecord) return;
    if (addToLiveList && m_pHost) m_pHost->AddLiveOutput(m_pRecord->m_strFileName);
    if (m_sink.AddPart(m_pRecord.release())) ++m_nFiled;
    m_bForceRefresh = true;
}

void CScanner::DeleteRecord() {
    m_pRecord.reset();
}

void CScanner::FileSectionEndingHere() {
    m_pRecord->IncEnds();
    EndAfterThisLine();
    FileRecord();
}

void CScanner::EndAndFileRecord() {
    if (!m_pRecord) return;
    EndHere();
    FileRecord();
}

void CScanner::CloseSection() {
    FileSectionEndingHere();
    ForgetSectionGuesses();
}

void CScanner::ForgetSectionGuesses() {
    m_mime.m_strFileName.clear();
    m_mime.m_nEncoding = 0;
    m_nMessageTypeGuess = 0;
    m_nDataTypeGuess = TYPE_UNKNOWN;
}

void CScanner::ClearMimeBodyGuesses() {
    ForgetSectionGuesses();
    m_mime.m_llStartPos = 0;
}

// ------------------------------------------------------------------ subject lines

bool CScanner::HandleSubjectLine() {
    if (m_bQuotedOriginal) {
        m_bQuotedOriginal = false;
        return true;
    }
    ResetContextForSubject();
    if (IsEnclosedMessageSubject()) {
        m_mime.m_bPartial = false;
        return true;
    }
    if (m_pRecord) {
        if (SubjectBelongsToRecord()) return true;
        if (m_nLine - m_pRecord->m_nStartLine >= 10) CloseRecordBeforeSubject();
    }
    JoinSubjectContinuations();
    m_nBase64LineLength = 0;
    m_nBase64LineCount = 0;
    m_bBase64Blank = false;

    CSubjectInfo subject;
    if (ReadSubject(subject))
        TakeSubjectCounter(subject);
    else
        TakeSubjectText(subject);
    m_strName = subject.m_strBase;
    m_bHeaderBlock = true;
    m_bMimeBody = false;
    m_bParamContinuation = false;
    m_bInData = false;
    return false;
}

void CScanner::ResetContextForSubject() {
    if (!m_bMimeBody) {
        m_mime.Reset();
    } else if (m_bCountersFromSubject) {
        // A MIME body keeps its context across the subject line (the
        // message's "Mime-Version:" often comes first), but the part counter
        // of an earlier subject is no part of it: left there, it would make
        // this message a part of the previous posting.
        m_mime.m_nPart = m_mime.m_nTotal = m_mime.m_nGroup = m_mime.m_nGroupTotal = -1;
        m_mime.m_bTwoCounters = false;
    }
    m_bCountersFromSubject = false;
}

// The subject of the message enclosed in the first part of a message/partial.
bool CScanner::IsEnclosedMessageSubject() const {
    return m_mime.m_bPartial && m_pRecord && m_pRecord->m_nPart == 1 && m_mime.m_nPart == 1 &&
           !m_pRecord->m_strFullSubject.empty();
}

// A subject line inside the open record's text: quoted text of a multipart
// message, or the subject header repeated at the top of the record.
bool CScanner::SubjectBelongsToRecord() const {
    const CFInfo& r = *m_pRecord;
    if (m_mime.m_bMultipart && r.m_nEncoding == ENC_TEXT && !m_mime.m_strBoundary.empty())
        return true;
    return !m_bInData && m_bHeaderBlock && r.m_llEndPos == 0 && m_nLine - r.m_nStartLine < 30 &&
           !r.m_strSubject.empty();
}

// A new message begins: the open record ends here unless it has its end,
// and is filed; a single part that never started is dropped.
void CScanner::CloseRecordBeforeSubject() {
    CFInfo& r = *m_pRecord;
    if (!(r.m_llEndPos != 0 && r.m_nEndLine != 0)) EndHere();
    if (r.m_nPart == 1 && r.m_nTotal == 1 && r.m_nStarts == 0 && r.m_nEnds == 0) {
        DeleteRecord();
        return;
    }
    FileRecord();
    if (m_bMimeBody) ClearMimeBodyGuesses();
}

// The subject text after "Subject: ", its encoded words decoded. True when
// it carries a part counter.
bool CScanner::ReadSubject(CSubjectInfo& subject) {
    if (HasEncodedWord(m_szRaw, m_nLength))
        m_nLength = DecodeEncodedWords(m_szRaw, m_szRaw, m_nLength);
    LineChanged();
    m_mime.m_strFullSubject.clear();
    const bool counter = AnalyseSubject(
        std::string_view(m_szRaw + 8, static_cast<size_t>(std::max(m_nLength - 8, 0))), subject);
    m_nSubjectPart = subject.m_nPart;
    m_nSubjectTotal = subject.m_nTotal;
    return counter;
}

// A subject with a part counter starts a part: the counters go to the
// message context and to the record (the open one, or a new one).
void CScanner::TakeSubjectCounter(const CSubjectInfo& subject) {
    int group = -1, groupTotal = -1;
    if (!FindGroupCounter(subject.m_strRest, group, groupTotal)) group = groupTotal = -1;
    m_mime.m_strSubject = subject.m_strBase;
    m_mime.m_nPart = subject.m_nPart;
    m_mime.m_nTotal = subject.m_nTotal;
    m_bCountersFromSubject = true;
    m_mime.m_nGroup = group;
    m_mime.m_nGroupTotal = groupTotal;
    m_mime.m_bTwoCounters = subject.m_bTwoCounters;
    m_mime.m_llStartPos = 0;
    m_mime.m_strFileName.clear();
    m_nMessageTypeGuess = 0;
    m_nDataTypeGuess = TYPE_UNKNOWN;
    m_nPrefixLength = 0;
    if (!m_pRecord) OpenRecord(false);
    CFInfo& r = *m_pRecord;
    r.SetInputFile(m_inputPath);
    r.m_strSubject = subject.m_strBase;
    r.m_strFullSubject = subject.m_strRest;
    StartHere();
    r.m_nPart = subject.m_nPart;
    r.m_nTotal = subject.m_nTotal;
    r.m_nGroup = group;
    r.m_nGroupTotal = groupTotal;
    r.m_bTwoCounters = subject.m_bTwoCounters;
    r.m_nStarts = 0;
    r.m_nEnds = 0;
    if (m_bMimeBody) r.m_strFileName = m_mime.m_strFileName;
}

void CScanner::TakeSubjectText(const CSubjectInfo& subject) {
    m_mime.m_strSubject = subject.m_strBase;
    m_mime.m_strFullSubject = subject.m_strRest;
}

// "_=_ Part 002 of 004 of file big.bin": the separator line that starts each
// piece of a file split for posting by hand, with no mail headers around it.
// Its counter and name serve as the piece's subject, "big.bin (2/4)".
bool CScanner::HandleSeparatorLine() {
    const char* p = m_szRaw + 9;
    auto number = [&p](int* value) {
        if (*p < '0' || *p > '9') return false;
        *value = 0;
        while (*p >= '0' && *p <= '9' && *value < 1000000) *value = *value * 10 + (*p++ - '0');
        return true;
    };
    int part = 0, total = 0;
    if (!number(&part) || std::strncmp(p, " of ", 4) != 0) return false;
    p += 4;
    if (!number(&total) || std::strncmp(p, " of file ", 9) != 0) return false;
    p += 9;
    const char* end = m_szRaw + m_nLength;
    while (end > p && (end[-1] == '\n' || end[-1] == '\r' || IsBlank(end[-1]))) --end;
    if (end == p) return false;
    const std::string subject = "Subject: " + std::string(p, static_cast<size_t>(end - p)) + " (" +
                                std::to_string(part) + "/" + std::to_string(total) + ")\n";
    if (subject.size() >= static_cast<size_t>(kLineCapacity)) return false;
    std::memcpy(m_szRaw, subject.c_str(), subject.size() + 1);
    m_nLength = static_cast<int>(subject.size());
    LineChanged();
    return HandleSubjectLine();
}

void CScanner::JoinSubjectContinuations() {
    for (;;) {
        int room = kLineCapacity - m_nLength;
        if (room < 3) return;
        int peekLength = 0;
        if (!PeekRaw(kLineCapacity, &peekLength)) return;
        if (!IsBlank(m_szPeek[0]) || IsHeaderLine(m_szPeek, peekLength, true)) return;
        int length = 0;
        bool ended = false;
        if (!m_file.ReadLine(m_szPeek, room, &length, &ended)) return;
        m_nRawLength += length;
        if (ended) ++m_nLine;
        if (m_nLength > 0 && m_szRaw[m_nLength - 1] == '\n') --m_nLength;
        int skip = 0;
        while (skip < length && IsBlank(m_szPeek[skip])) ++skip;
        std::memcpy(m_szRaw + m_nLength, m_szPeek + skip, static_cast<size_t>(length - skip));
        m_nLength += length - skip;
        FoldLineEnd();
        LineChanged();
        if (!ended) return;
    }
}

// ------------------------------------------------------------------ ends and markers

void CScanner::EndByHeaderRun() {
    if (!m_bInData || m_bParamContinuation || m_options.bAssumeSorted) return;
    if (!HeaderLine()) return;
    CFInfo& r = *m_pRecord;
    if (r.m_nEncoding == ENC_QP || m_nLine - r.m_nStartLine <= 20) return;
    if (m_nLength > 30 && ClassifyDataLine(m_szRaw, m_nLength) != 0) return;
    int peekLength = 0;
    const char* next = PeekNext(kLineCapacity, &peekLength);
    if (!next || !IsHeaderLine(next, peekLength, true)) return;
    EndHere(true);
    FileRecord();
}

void CScanner::HandleArticleLine() {
    EndAndFileRecord();
    m_bHeaderBlock = true;
    m_bForceRefresh = true;
    if (m_bMimeBody) ClearMimeBodyGuesses();
}

void CScanner::HandleSectionLine() {
    CFInfo& r = *m_pRecord;
    if (LineContains("Wincode")) {
        if (r.m_nEncoding == ENC_TEXT) {
            r.m_nEncoding = 0;
            if (r.m_nDataType == TYPE_TXT) r.m_nDataType = TYPE_UNKNOWN;
        }
        if (m_nLength > 8) {
            const int at = FindNoCase(m_szRaw + 8, "file");
            if (at >= 0) {
                const char* p = m_szRaw + 8 + at + 4;
                while (IsBlank(*p)) ++p;
                const char* e = p;
                while (*e && !IsBlank(*e) && *e != '\n' && *e != '\r') ++e;
                std::string word(p, static_cast<size_t>(e - p));
                r.m_strSubject = word;
                r.m_strFullSubject = word;
                r.m_strFileName = word;
            }
        }
    }
    // The counter may not start in the word "section " itself.
    CCounterMatch match;
    if ((MatchCounter(m_szRaw, "#/#", match, 0, 7) || MatchCounter(m_szRaw, "#of#", match, 0, 7)) &&
        r.m_nTotal == m_nSubjectTotal)
        r.m_nPart = match.m_nFirst;
}
