#pragma once
// The scanner: one pass over an input file, one state machine over its
// lines, turning encoded sections and kept text messages into part records.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/catalogue/FInfo.h"
#include "core/io/BufFile.h"
#include "core/io/LineEnds.h"
#include "core/io/TextChars.h"
#include "core/scan/ExtendedParameters.h"
#include "core/scan/HeaderLine.h"
#include "core/scan/LineStart.h"
#include "core/scan/MimeInfo.h"
#include "core/scan/ScanOptions.h"

class IHost;
class IPartSink;
struct CSubjectInfo;
struct CYencBegin;
struct CYencPart;
struct CDispositionResult;
struct CContentTypeResult;

// Where a scan starts and ends; the in/out members are updated on return.
struct CScanRange {
    int64_t llResumeOffset = 0;  // in: start here when not 0; out: where the scan ended
    int nResumeLine = 0;         // in: line number at the resume offset; out: last line read
    int64_t llStopOffset = 0;    // a line ending beyond this offset is not processed (0: none)
};

// Scans path into sink. Returns the number of records filed, or a negative
// number when memory ran out (minus the count, -1 when nothing was filed).
int ScanInputFile(const std::string& path, IPartSink& sink, IHost* host, CScanOptions& options,
                  CScanRange* range = nullptr);

class CScanner {
  public:
    CScanner(const std::string& path, IPartSink& sink, IHost* host, CScanOptions& options);
    int Run(CScanRange* range);

  private:
    // ---- the loop (Scanner.cpp)
    bool Start(CScanRange* range);
    bool ProcessLine();
    bool HandleKeywordLine();
    void Finish(CScanRange* range);
    void PumpIfDue();
    void FoldLineEnd();
    void DetectIndentation();
    bool HandleSubjectLine();
    void ResetContextForSubject();
    bool IsEnclosedMessageSubject() const;
    bool SubjectBelongsToRecord() const;
    void CloseRecordBeforeSubject();
    bool ReadSubject(CSubjectInfo& subject);
    void TakeSubjectCounter(const CSubjectInfo& subject);
    void TakeSubjectText(const CSubjectInfo& subject);
    bool HandleSeparatorLine();
    void JoinSubjectContinuations();
    void EndByHeaderRun();
    void HandleArticleLine();
    void HandleSectionLine();

    // ---- records
    CFInfo* OpenRecord(bool fillFromMime);
    void StartHere();
    void EndHere(bool previousLineNumber = false);
    void EndAfterThisLine();
    void FileRecord(bool addToLiveList = true);
    void DeleteRecord();
    // The open record, if any, ends before this line and is filed.
    void EndAndFileRecord();
    // The section ends with this line: one more end mark, and it is filed.
    void FileSectionEndingHere();
    // The same, and what the message said about the section's data no
    // longer applies (ForgetSectionGuesses).
    void CloseSection();
    // The message's file name and encoding, and the type guesses.
    void ForgetSectionGuesses();
    void ApplyIndentation();
    // ForgetSectionGuesses, and the body's start.
    void ClearMimeBodyGuesses();

    // ---- encoded sections (ScanSections.cpp)
    void HandleBeginLine();
    void JoinWrappedBeginLine();
    bool BeginEndsOpenRecord() const;
    void TakeOverRecordForBegin(const std::string& name);
    void OpenBeginRecord(const std::string& name);
    void BeginCheck();
    bool HandleBeginBase64Line();
    void MarkBase64End();
    int WithoutTextAsUU(int bits) const;
    bool IsWholeBase64Line(bool testAlphabet) const;
    void HandleEndLine();
    void HandleBinHexIntro();
    void FollowBinHexState();
    CFInfo& RecordForSectionHeader();
    void HandleYencHeader();
    void TakeYencHeader(CFInfo& r, const CYencBegin& begin);
    void TakeYencPartLine(CFInfo& r, const CYencPart& part);
    void HandleYencTrailer();
    void HandleBNewsHeader();
    bool DataEndTests();
    bool Base64EndTests();
    void ClearBase64State();
    void DetectDataLines();
    int DetectType(const char* data, int length, int encoding);

    // ---- headers and MIME (ScanHeaders.cpp)
    void TrackHeaderBlock();
    void TrackQuotedOriginal();
    bool HandleFaceHeader();
    void TakeSenderAddress();
    bool HandleMimeBoundaries();
    void TakeDate();
    void HandleContentHeaders();
    CDispositionResult ReadDisposition();
    void HandleDisposition();
    void StartRecordAndBodyHere();
    void HandleTransferEncoding();
    void StartMimeData(int encoding);
    void LeaveBodyToYenc();
    void StartMimeText();
    bool RecordTakesQuotedPrintable() const;
    void StartQuotedPrintable();
    CContentTypeResult ReadContentTypeParameters();
    void HandleContentTypeParameters();
    void TakeParameterName();
    void TakeParameterCounters(const CContentTypeResult& params);
    void TakeAppleDouble();
    void TakeTextType(bool html);
    void TakeApplicationType(const CContentTypeResult& params);
    void OpenTextRecord(int dataType, bool withFileName);
    void FileFaceRecord(bool xface);
    void StartMimeBody(bool mimeVersion);
    // The next line's text (as PeekNext gives it), to complete a quoted
    // parameter value; none at the end of the input.
    std::optional<std::string_view> NextLineText();

    // ---- helpers
    // Whether the line begins with the literal word (exactly, or ignoring
    // case). Inline over the literal's known length: they run several times
    // on every line, and most lines differ in the first byte.
    template <size_t N>
    bool StartsWith(const char (&word)[N]) const {
        // The line's terminating zero differs from every byte of the word.
        for (size_t i = 0; i + 1 < N; ++i)
            if (m_szRaw[i] != word[i]) return false;
        return true;
    }
    template <size_t N>
    bool StartsWithNoCase(const char (&word)[N]) const {
        if (static_cast<size_t>(m_nLength) < N - 1) return false;
        for (size_t i = 0; i + 1 < N; ++i)
            if (!EqualNoCase(m_szRaw[i], word[i])) return false;
        return true;
    }
    // The current line, its line end included.
    std::string_view Line() const { return {m_szRaw, static_cast<size_t>(m_nLength)}; }
    bool LineContains(const char* word) const;
    // Whether the line is blank: spaces, tabs and its line end only. Most
    // lines are decided by their first byte.
    bool IsBlankLine() const {
        if (m_nLength > 0 && !IsBlankOrLineEnd(m_szRaw[0])) return false;
        return IsBlankFromStart();
    }
    static constexpr bool IsBlankOrLineEnd(char c) { return IsBlank(c) || c == '\n' || c == '\r'; }
    bool IsBlankFromStart() const;
    // IsHeaderLine (strict) of the current line, decided once per line.
    bool HeaderLine() {
        if (m_nHeaderLine < 0) m_nHeaderLine = IsHeaderLine(m_szRaw, m_nLength, true) ? 1 : 0;
        return m_nHeaderLine != 0;
    }
    // The line's bytes changed (a new line, or one edited in place): what was
    // decided about it is decided again.
    void LineChanged() {
        // A strict header line begins with the first two letters of a header
        // keyword; the full test runs only on lines that do.
        const bool mayBeHeader = m_nLength >= 2 && !IsWhiteSpace(m_szRaw[0]) &&
                                 HeaderKeywordStartsWith(m_szRaw[0], m_szRaw[1]);
        m_nHeaderLine = mayBeHeader ? -1 : 0;
        m_nStartKinds = m_nLength > 0 ? line_start::KindsFor(m_szRaw[0], m_szRaw[1]) : 0;
    }
    // Whether the line's first two bytes may begin a word of these kinds.
    bool MayBe(uint8_t kinds) const { return (m_nStartKinds & kinds) != 0; }
    char LastNonSpaceByte() const;
    // Copies the next line (at most capacity - 1 bytes and its line end) to
    // m_szPeek, zero-terminated, without moving on; false at the end.
    bool PeekRaw(int capacity, int* length);
    // Peeks the next line; returns its text after the current prefix.
    const char* PeekNext(int capacity, int* length);

    std::string m_strPath;
    CInputPath m_inputPath;  // m_strPath shared by the records read
    IPartSink& m_sink;
    IHost* m_pHost;
    CScanOptions& m_options;
    CScanRange* m_pRange = nullptr;
    CBufFile m_file;

    // The current line: raw bytes at m_szRaw, working text at m_pLine.
    char m_szRaw[2 * kLineCapacity + 8];
    char m_szPeek[kLineCapacity + 8];
    char* m_pLine = m_szRaw;
    int m_nRawLength = 0;
    int m_nLength = 0;
    bool m_bEnded = false;
    int8_t m_nHeaderLine = -1;  // HeaderLine: -1 not decided yet
    uint8_t m_nStartKinds = 0;  // line_start kinds of the line's first byte

    int64_t m_llOffset = 0;
    int m_nLine = 0;
    int64_t m_llDivisor = 1;

    CMimeInfo m_mime;
    std::unique_ptr<CFInfo> m_pRecord;
    // The open record's start was placed on a line of its own (a begin line,
    // a header, a data line), not merely taken over from its message; a start
    // at offset 0 is then a real start, not an unplaced one.
    bool m_bStartPlaced = false;
    // The open record is Base64 after a "begin-base64" line: it ends at "====".
    bool m_bBeginBase64 = false;
    int m_nFiled = 0;

    bool m_bHeaderBlock = false;
    bool m_bMimeBody = false;
    bool m_bParamContinuation = false;
    bool m_bInData = false;
    int m_nBinHexState = 0;
    bool m_bBeginCheck = false;
    bool m_bQuotedOriginal = false;
    int m_nMessageTypeGuess = 0;
    int m_nDataTypeGuess = 0;
    int m_nBase64LineLength = 0;
    int m_nBase64LineCount = 0;
    bool m_bBase64Blank = false;
    bool m_bBase64WholeLine = false;  // the last data line held whole groups of four
    int m_nPrefixLength = 0;
    int m_nIndentRun = 0;
    int m_nSubjectPart = -1;
    int m_nSubjectTotal = -1;
    // The context's part counters came from a subject line (not from a
    // message/partial header).
    bool m_bCountersFromSubject = false;
    bool m_bStop = false;
    bool m_bForceRefresh = false;
    bool m_bSkipRest = false;

    CExtendedFileName m_extendedName;  // RFC 2231 name pieces of the current header
    std::string m_strName;             // the 257-byte name buffer
    std::string m_strBinHex;           // the first BinHex data lines, at most 512 bytes
};
