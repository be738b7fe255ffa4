#pragma once
// The extraction driver: writes one output file of the catalogue from its
// parts, re-reading each part's recorded line range from its input file and
// handing every line to the line handling of the output's encoding.

#include <cstdint>
#include <memory>
#include <string>

#include "core/decode/BNewsDecoder.h"
#include "core/decode/YencDecoder.h"
#include "core/extract/DecodeState.h"
#include "core/extract/ExtractRequest.h"
#include "core/extract/FaceLines.h"
#include "core/extract/KeptInput.h"
#include "core/extract/LineOutcome.h"
#include "core/io/BufFile.h"
#include "core/io/LineEnds.h"
#include "core/scan/ScanOptions.h"

class IHost;
class MyCObArray;

// The folder an output is written to: destination, or with "*" the folder
// of the input file of its named part (of the part that gives it its name
// when none is named), the current folder when that has none.
std::string OutputFolderOf(const CSortInfo& node, const CFInfo* namedPart, const std::string& name,
                           const std::string& destination);

class CExtractor {
  public:
    CExtractor(MyCObArray& catalogue, IHost& host, CExtractOptions& options);
    ~CExtractor();

    int ExtractOutputFile(const ExtractRequest& request);
    // Decoding errors (and failed checks) counted in the last output file.
    int ErrorCount() const { return m_nErrorCount; }
    // Errors and failed checks of the last output file that no duplicate
    // part repaired: the output is written but not to be trusted.
    int UnrepairedCount() const { return m_nUnrepaired; }
    // What the first unrepaired error of the last output file was, in a few
    // words ("CRC error in part 3"); empty when there was none.
    const std::string& FirstFault() const { return m_strFirstFault; }
    // The path the last output file was (or would have been) written to.
    const std::string& OutputPath() const { return m_strOutputPath; }
    // The last output file was left alone because a file of its name exists.
    bool SkippedExisting() const { return m_bSkippedExisting; }
    // The length of the last output file when it was closed, where this
    // driver knows it without asking the file system: -1 for a file that
    // held data before its open, or one a recursive scan may have replaced.
    int64_t OutputLength() const { return m_llOutputLength; }
    // The settings a recursive scan of a decoded file uses (the scans of
    // the inputs use the same); defaults when none were given.
    void SetScanOptions(CScanOptions* options) { m_pScanOptions = options; }
    CScanOptions* ScanOptions() const { return m_pScanOptions; }
    CExtractOptions& Options() const { return m_options; }
    // For a driver that runs beside others on one catalogue: a decoded file
    // whose outputs would join the Clipboard file (and so the catalogue the
    // others read) is left as written, and the output is marked instead;
    // the caller extracts it again where nothing runs beside it.
    void SetDefersCatalogueChanges(bool defers) { m_bDefersCatalogueChanges = defers; }
    // Set by an output whose decoded file would have gone to the Clipboard
    // file while changes were deferred; stays set until cleared.
    bool DeferredCatalogueChange() const { return m_bCatalogueChangeDeferred; }
    void ClearDeferredCatalogueChange() { m_bCatalogueChangeDeferred = false; }

    // Part numbers beyond this are no posting's; the size a strict yEnc
    // output may be given counts at most this many parts.
    static constexpr long long kMostYencParts = 1000000;
    // The decoding errors of one output that are logged one by one; later
    // ones are counted and told in one line at the end (message 305).
    static constexpr int kErrorsLogged = 5;

  private:
    // ---- one output file (Extractor.cpp)
    bool ResolveOutput(const ExtractRequest& request);
    std::string OutputFolder(const ExtractRequest& request) const;
    int PrepareExistingFile(int startIndex);
    bool MayMergeInto(int startIndex) const;
    int AnswerToDecision(int answer, int decision, bool* merge);
    // Creates the output where no file of its name is; false otherwise.
    bool CreateNewOutput();
    bool OpenOutput();
    bool OpenInput(const std::string& path);
    // Reads the parts from startIndex into the output. False when the user
    // cancelled the choice of a duplicate part (never asked without
    // mayChooseDuplicate).
    bool ExtractParts(int startIndex, bool mayChooseDuplicate);
    bool StopsAtGap(const CFInfo& part, int previousPart) const;
    void MarkStreamParts(int startIndex);
    bool ReadPart();
    // Whether the part has a further line to read: its end is not reached,
    // the input goes on, and no abort came (which stops the output).
    bool PartGoesOn();
    bool ReadLine();
    // The next line's view, counted as read: position, line number, the
    // line ends, progress and the message pump. False at the input's end.
    bool NextLineView(CBufFile::CLineView& view);
    // The line into m_szLine as the line handlings take it: line ends
    // folded to one LF, the part's indent dropped.
    void StoreLine(const CBufFile::CLineView& view);
    bool SwitchToDuplicate();
    void HandleLine();
    void FinishAfterLoop();
    bool EndedNaturally() const;
    void FinishOutput();
    void CommonFinish();
    void DecodingError(int messageId);
    // The decoding-error line of the current line and part, without
    // counting it; the subject is the part's short one.
    void ReportPartError(int messageId);
    // Logs that the data of the output's encoding starts.
    void LogDataStart();
    void CloseOutput(bool remove);
    // Logs that no data was written and removes the output file.
    void RemoveEmptyOutput();
    void ReleaseFiles();

    // ---- UU, XX, Base64 and BNews sections (SixBitSections.cpp)
    // The decoding error and the repairs that the result of a UU or XX line
    // tells (counted like errors); a clean line, 0, tells nothing.
    void NoteLineResult(int result);
    void HandleUULine();
    void HandleXXLine();
    void HandleBase64Line();
    void HandleBNewsLine();
    bool JoinBrokenBase64Line();

    // ---- runs of data lines decoded from the input's buffer (DataRuns.cpp)
    // Decodes the line of view, read in the middle of data, and the plain
    // data lines after it without the per-line handling. True when nothing
    // is left to handle; false when view holds a line (the first or a later
    // one) that the line handling takes.
    bool DecodeDataRun(CBufFile::CLineView& view);
    template <bool (CExtractor::*kDecodeLine)(const CBufFile::CLineView&)>
    bool DecodeRunOf(CBufFile::CLineView& view);
    // One line of a run, decoded when it is a plain full data line; false,
    // with nothing written, for any other.
    bool DecodeUURunLine(const CBufFile::CLineView& view);
    bool DecodeBase64RunLine(const CBufFile::CLineView& view);
    bool DecodeYencRunLine(const CBufFile::CLineView& view);

    // ---- yEnc, BinHex, text, quoted-printable and faces (OtherSections.cpp)
    void HandleYencLine();
    void HandleYencLinePiece();
    void SkipRestOfLine();
    void CheckYencPart();
    void PositionYencPart();
    int64_t MostYencFileBytes();
    void HandleBinHexLine();
    void DecodeCollectedBinHex();
    void DropBinHexTemp();
    bool RemoveEmptyBinHexOutput();
    void HandleTextLine(bool quotedPrintable);
    void HandleFaceLine(bool xface);
    void ApplyOutcome(const CLineOutcome& outcome);
    bool AtPartEnd() const;
    // False when no data line was found; emptyBody then tells whether the
    // part's header ended with no data after it (a file of zero bytes).
    bool ReadBase64Header(bool* emptyBody);
    void PushHistory();
    void ClearHistory();
    bool PeekRawLine(int* length);
    bool PeekNextLine(const char** text, int* length);
    int DecodeUUHistory(const char* line, int length);

    // ---- Save Raw: the synthetic headers around copied lines (SaveRaw.cpp)
    void WriteRawText(const std::string& text);
    void RawUUDataStart(const char* beginLine, int length);
    void RawUUDataResumed();
    void RawUUEndLine(const char* line, int length);
    void RawXXFrameLine(const char* line, int length);
    void RawDataPaused();
    void RawBase64DataStart();
    void RawBase64DataResumed();
    void RawYencStart();
    void RawBNewsStart();

    // ---- recursive decoding and the Clipboard file (RecursiveDecode.cpp)
    int DecodeRecursively(const ExtractRequest& request, int result);
    bool LooksLikeEncodedText() const;
    int DecodeSameFileAgain(const ExtractRequest& request, MyCObArray& found);
    int AddToClipboardFile(MyCObArray& found);
    bool AppendToClipboardFile();
    void DropOutput();

    MyCObArray& m_catalogue;
    IHost& m_host;
    CExtractOptions& m_options;

    // The output file and where its parts come from.
    CSortInfo* m_pNode = nullptr;
    CFInfo* m_pNamedPart = nullptr;
    CFInfo* m_pPart = nullptr;  // the part being read
    std::string m_strOutputName;
    std::string m_strOutputPath;
    std::string m_strInputPath;
    std::unique_ptr<CBufFile> m_pOutput;
    std::unique_ptr<CBufFile> m_pInput;
    // The input's identity from just before it was opened, and whether it
    // may be kept open for the next output (never the output's own file).
    CFileIdentity m_inputIdentity;
    bool m_bInputKeepable = false;
    CKeptInput m_keptInput;
    bool m_bCreated = false;
    bool m_bRaw = false;
    // A stream call for an output still waiting for parts: the parts are
    // written up to the first missing one, the file stays without the
    // complaints of a short file, and it is written again, whole, when its
    // parts have come.
    bool m_bStreamPartial = false;
    // The parts this call wrote, for the stream marks.
    int m_nLastPartTaken = -1;
    int* m_pDecision = nullptr;
    bool* m_pMerge = nullptr;
    // The parts go into the existing output file at their offsets; it was
    // there before this call and is never removed by it.
    bool m_bMerging = false;
    int m_nEncoding = 0;

    // ExtractionState
    EDecodeState m_eDecodeState = EDecodeState::SeekingData;
    int m_nExpectedLineLength = 0;
    // The last Base64 data line was shorter than the first: the data came
    // to its natural end even where no pad or closing boundary says so.
    bool m_bBase64EndedShort = false;
    int m_nPreviousLength = 0;
    bool m_bStop = false;
    bool m_bDataWritten = false;
    // The UU or XX data of this output came after its begin line: a zero
    // length line and "end" then close a whole file, even an empty one.
    bool m_bFramed = false;
    int m_nErrorCount = 0;
    int m_nUnrepaired = 0;
    std::string m_strFirstFault;
    bool m_bSkippedExisting = false;
    int64_t m_llOutputLength = -1;
    void NoteFault(std::string text) {
        if (m_strFirstFault.empty()) m_strFirstFault = std::move(text);
    }

    // Reading one part.
    char m_szLine[2 * kLineCapacity + 8];
    int m_nLength = 0;
    bool m_bEnded = false;
    bool m_bPreviousEnded = true;  // the read before this one ended a line
    int64_t m_llPos = 0;
    int m_nLineNo = 0;
    int m_nIndent = 0;
    int64_t m_llLinesDone = 0;
    int64_t m_llLinesTotal = 0;
    bool m_bPartDone = false;
    bool m_bInputEnded = false;

    // The two lines read before the current one.
    char m_szPrevious[2 * kLineCapacity + 8];
    int m_nPreviousHistory = 0;
    char m_szBeforePrevious[2 * kLineCapacity + 8];
    int m_nBeforePrevious = 0;

    std::string m_strBoundary;  // the MIME boundary of the current Base64 part
    BNewsState m_bnews;
    CYencState m_yenc;
    bool m_bZeroFilled = false;      // a strict yEnc output was sized once
    int64_t m_llMostYencBytes = -1;  // MostYencFileBytes of this output, -1 before it is known
    std::string m_strTempPath;       // BinHex characters collected from every part
    std::unique_ptr<CBufFile> m_pTemp;
    CXFaceAccumulator m_xface;
    CFaceAccumulator m_face;
    char m_szPeek[kLineCapacity + 8];

    // Save Raw: the MIME id of a Base64 output, whether the first data line
    // after the start is still to come (it gets no resumed subject), and
    // the part whose header was written last.
    uint32_t m_nRawId = 0;
    bool m_bRawAfterStart = false;
    const CFInfo* m_pRawHeaderPart = nullptr;

    // Bytes written one at a time to the output file, binary and text:
    // taken when the output file is released, for the recursive check.
    uint32_t m_nOutputBinary = 0;
    uint32_t m_nOutputText = 0;
    CScanOptions* m_pScanOptions = nullptr;
    bool m_bDefersCatalogueChanges = false;
    bool m_bCatalogueChangeDeferred = false;
};
