#include "core/extract/Extractor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>

#include "core/ColourMarks.h"
#include "core/Encoding.h"
#include "core/Host.h"
#include "core/Log.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/Naming.h"
#include "core/catalogue/SortInfo.h"
#include "core/io/FileNames.h"
#include "core/io/LineEnds.h"

namespace {

constexpr unsigned kReadFlags = CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary;
constexpr unsigned kCreateNewFlags =
    CFile::modeReadWrite | CFile::shareDenyNone | CFile::modeCreateNew | CFile::typeBinary;

// The identity of the file at the path, none when there is none or it is a
// folder.
std::optional<CFileIdentity> ExistingFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    return CFileIdentity::Of(st);
}

// The size of a regular file, -1 when there is none.
int64_t SizeOfFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

// Whether the user picks the copy of this part that is read: the option is
// on and the part of a multi-part file has copies chained behind it.
bool OffersDuplicateChoice(const CFInfo& part, const CExtractOptions& options) {
    return options.bYouChooseDuplicate && part.m_nTotal > 1 && part.m_pNextDup;
}

// The host's choice when it is active or one of its chain; active else.
CFInfo* CheckedChoice(CFInfo* active, CFInfo* chosen) {
    for (CFInfo* copy = active; copy; copy = copy->m_pNextDup)
        if (copy == chosen) return chosen;
    return active;
}

}  // namespace

CExtractor::CExtractor(MyCObArray& catalogue, IHost& host, CExtractOptions& options)
    : m_catalogue(catalogue), m_host(host), m_options(options) {
    m_szLine[0] = m_szPrevious[0] = m_szBeforePrevious[0] = m_szPeek[0] = '\0';
}

CExtractor::~CExtractor() = default;

bool AddressOutputByName(const CSortInfo& node, std::string_view name, ExtractRequest& request) {
    const auto& names = node.Names();
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) {
        request.nRow = static_cast<int>(found - names.begin());
        return true;
    }
    if (!names.empty()) return false;
    request.strRowName = name;  // a node without its start, listed by its subject
    return true;
}

// ------------------------------------------------------------------ one output file

int CExtractor::ExtractOutputFile(const ExtractRequest& request) {
    m_bSkippedExisting = false;
    m_llOutputLength = -1;
    m_strFirstFault.clear();
    m_strOutputPath.clear();
    if (!ResolveOutput(request)) {
        m_host.Beep();
        return EXTRACT_FAILED;
    }
    const CSortInfo& node = *m_pNode;
    const bool lacksStart = node.m_nStatus == STATUS_NO_START;

    // Incomplete outputs the user chose to skip.
    if (!m_host.IsBatch() && request.bSkipIncomplete &&
        ((node.m_nStatus == STATUS_INCOMPLETE && node.m_nFound > 1 && node.m_nExpected > 1 &&
          node.m_nFound != node.m_nExpected) ||
         lacksStart))
        return EXTRACT_SKIPPED;
    // Stream extraction asks nothing: an output without its start waits for
    // a person to choose its name.
    if (lacksStart && request.bStream) return EXTRACT_SKIPPED;
    if (lacksStart && !(node.m_nFound >= 1 && node.m_nExpected > 1)) {
        if (!request.bSkipIncomplete) {
            m_host.Beep();
            m_host.ShowMessage(LoadString(MSG_MISSING_START));
        }
        return EXTRACT_SKIPPED;
    }

    m_eDecodeState = EDecodeState::SeekingData;
    m_nExpectedLineLength = m_nPreviousLength = m_nErrorCount = m_nUnrepaired = 0;
    m_bBase64EndedShort = false;
    m_bZeroFilled = false;
    m_llMostYencBytes = -1;
    m_xface.Reset();
    m_face.Reset();
    m_bStop = m_bDataWritten = m_bFramed = false;
    m_strBoundary.clear();
    ClearHistory();
    m_bRaw = request.bRaw;
    m_bRawAfterStart = false;
    m_pRawHeaderPart = nullptr;
    m_nOutputBinary = m_nOutputText = 0;
    m_pDecision = request.pOverwriteDecision;
    m_pMerge = request.pMerge;
    m_bMerging = false;

    m_bStreamPartial =
        request.bStream && node.m_nStatus != STATUS_COMPLETE && node.m_nStatus != STATUS_TOO_MANY;
    m_nLastPartTaken = -1;

    int start = 0;
    if (request.pStartPart) start = std::max(node.IndexOfPart(request.pStartPart), 0);
    if (start >= node.GetSize()) return EXTRACT_FAILED;
    m_nEncoding = node.GetAt(start)->m_nEncoding;

    if (lacksStart)
        m_strOutputName =
            CleanName(m_strOutputName, m_options.bForce8, false, m_catalogue.Settings());
    std::string folder = OutputFolder(request);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    m_strOutputPath = folder + m_strOutputName;
    if (m_bRaw) m_strOutputPath += ".uu";

    if (m_options.bAppendAll || lacksStart) {
        if (!m_host.AskSavePath(m_strOutputPath)) {
            m_host.SetAbort(true);
            return EXTRACT_SKIPPED;
        }
    }
    // The file an earlier stream call wrote for this output is its own to
    // replace.
    if (request.bStream && node.AnyPartFlagged(FLAG_INSTREAM)) ::unlink(m_strOutputPath.c_str());
    const int existing = PrepareExistingFile(start);
    if (existing != 0) return existing;
    if (!OpenOutput()) return EXTRACT_SKIPPED;

    m_host.SetStatusText(FormatString(MSG_EXTRACTING_FILE, m_strOutputName));
    m_strInputPath.clear();
    if (!OpenInput(node.GetAt(start)->InputFile())) {
        CloseOutput(!m_bDataWritten);
        return EXTRACT_SKIPPED;
    }
    try {
        if (!ExtractParts(start, !request.bStream)) {
            // The choice of a duplicate part was cancelled: the whole command
            // stops, and the output begun goes.
            m_host.SetAbort(true);
            CloseOutput(true);
            ReleaseFiles();
            m_host.SetProgress(-1);
            return EXTRACT_SKIPPED;
        }
        FinishAfterLoop();
    } catch (const CFileException& e) {
        ReportFileError(&m_host, e, {});
        m_bInputKeepable = false;  // it may be the input that failed
        CloseOutput(true);
        if (!m_bMerging) LogMessage(&m_host, MSG_EMPTY_FILE_REMOVED);
        m_bDataWritten = false;
    }
    ReleaseFiles();
    int result = m_bDataWritten ? EXTRACT_WRITTEN : EXTRACT_FAILED;
    if (request.bStream) {
        // An aborted stream call is tried again by a later pass.
        if (m_host.IsAborted()) result = EXTRACT_STREAM_LATER;
        if (result == EXTRACT_WRITTEN) MarkStreamParts(start);
    }
    if (result == EXTRACT_WRITTEN && !m_bStreamPartial && !m_options.bAppendAll) {
        // Decoding the file again extracts other outputs with this driver;
        // what the caller learns is about this one.
        const std::string path = m_strOutputPath;
        result = DecodeRecursively(request, result);
        m_strOutputPath = path;
        m_bSkippedExisting = false;
    }
    m_host.SetProgress(-1);
    return result;
}

bool CExtractor::ResolveOutput(const ExtractRequest& request) {
    m_pNode = request.pNode;
    if (!m_pNode || m_pNode->IsEmpty()) return false;
    if (m_pNode->NameCount() == 0 && !request.strRowName.empty()) {
        m_strOutputName = request.strRowName;
        m_pNamedPart = nullptr;
        return true;
    }
    if (request.nRow < 0 || request.nRow >= m_pNode->NameCount()) return false;
    m_strOutputName = m_pNode->NameAt(request.nRow);
    m_pNamedPart = m_pNode->NamedPartAt(request.nRow);
    return true;
}

std::string OutputFolderOf(const CSortInfo& node, const CFInfo* namedPart, const std::string& name,
                           const std::string& destination) {
    if (destination != "*") return destination;
    const CFInfo* part = namedPart ? namedPart : node.PartForName(name);
    std::string folder = part ? std::string(FolderOf(part->InputFile())) : std::string();
    return folder.empty() ? CurrentFolder() : folder;
}

std::string CExtractor::OutputFolder(const ExtractRequest& request) const {
    return OutputFolderOf(*m_pNode, m_pNamedPart, m_strOutputName, request.strDestination);
}

// A multi-part yEnc file in strict mode is written part by part at the
// offsets its parts declare. An existing file of exactly the size the
// parts announce may be an earlier run's output with gaps: the parts of
// this run can be merged into it.
bool CExtractor::MayMergeInto(int startIndex) const {
    if (m_nEncoding != ENC_YENC || !m_options.bStrictYenc || m_options.bAppendAll || m_bRaw)
        return false;
    const CFInfo* part = m_pNode->GetAt(startIndex);
    const CDeclaredFacts& declared = part->Declared();
    const int total = declared.nYencTotal > 0 ? declared.nYencTotal : part->m_nTotal;
    if (total <= 1 || declared.llFileSize <= 0) return false;
    return SizeOfFile(m_strOutputPath) == declared.llFileSize;
}

// Turns the answer of the overwrite or merge prompt into the shared
// decision; merge tells whether the answer was to merge.
int CExtractor::AnswerToDecision(int answer, int decision, bool* merge) {
    *merge = answer == IHost::ANSWER_MERGE || answer == IHost::ANSWER_MERGE_ALL;
    switch (answer) {
        case IHost::ANSWER_YES:
        case IHost::ANSWER_MERGE:
        case IHost::ANSWER_REPLACE:
            return OVERWRITE_ONCE;
        case IHost::ANSWER_YES_ALL:
        case IHost::ANSWER_MERGE_ALL:
        case IHost::ANSWER_REPLACE_ALL:
            return OVERWRITE_ALL;
        case IHost::ANSWER_NO_ALL:
        case IHost::ANSWER_SKIP_ALL:
            return OVERWRITE_NONE;
        case IHost::ANSWER_CANCEL:
            m_host.SetAbort(true);
            return decision;
        default:  // No, Skip
            return OVERWRITE_ASK;
    }
}

// Asks before an existing file is replaced (or merged into). Returns 0 to
// go on, else the result of the call.
int CExtractor::PrepareExistingFile(int startIndex) {
    // Most outputs are new files: made at once, they need no look first.
    // Where the create fails (a file or link of the name, a folder that
    // cannot be written) the look decides, and the open reports any error.
    const std::optional<CFileIdentity> existing =
        CreateNewOutput() ? std::nullopt : ExistingFile(m_strOutputPath);
    m_bCreated = !existing;
    // An output is never read from an old buffer of its own file.
    if (existing) m_keptInput.DropIfSameFile(*existing);
    int localDecision = OVERWRITE_ASK;
    int& decision = m_pDecision ? *m_pDecision : localDecision;
    bool localMerge = false;
    bool& merge = m_pMerge ? *m_pMerge : localMerge;
    if (m_bCreated) {
        if (m_options.bAppendAll) decision = OVERWRITE_NONE;
        return 0;
    }
    if (m_options.bAppendAll) {
        if (decision != OVERWRITE_NONE) {
            const int answer = m_host.AskOverwrite(m_strOutputPath, false);
            if (answer == IHost::ANSWER_CANCEL) {
                m_host.SetAbort(true);
                return EXTRACT_SKIPPED;
            }
            if (answer == IHost::ANSWER_YES || answer == IHost::ANSWER_YES_ALL)
                ::unlink(m_strOutputPath.c_str());
            decision = OVERWRITE_NONE;
        }
        return 0;
    }
    const bool mergeable = MayMergeInto(startIndex);
    if (decision == OVERWRITE_ASK) {
        const int answer = m_host.AskOverwrite(m_strOutputPath, mergeable);
        decision = AnswerToDecision(answer, decision, &merge);
        if (answer == IHost::ANSWER_CANCEL) return EXTRACT_SKIPPED;
    }
    if (decision < OVERWRITE_ONCE) {
        m_bSkippedExisting = true;
        return EXTRACT_SKIPPED;
    }
    if (decision == OVERWRITE_ONCE) decision = OVERWRITE_ASK;
    // Merge All covers the files that can be merged; the others of the
    // command are replaced.
    m_bMerging = mergeable && merge;
    if (m_bMerging) return 0;
    ::unlink(m_strOutputPath.c_str());
    m_bCreated = true;
    return 0;
}

bool CExtractor::CreateNewOutput() {
    auto output = std::make_unique<CBufFile>();
    if (!output->Open(m_strOutputPath, kCreateNewFlags)) return false;
    m_pOutput = std::move(output);
    return true;
}

bool CExtractor::OpenOutput() {
    // Made new by the existence check.
    if (m_pOutput && m_pOutput->IsOpen()) return true;
    m_pOutput = std::make_unique<CBufFile>();
    unsigned flags =
        CFile::modeReadWrite | CFile::shareDenyNone | CFile::modeCreate | CFile::typeBinary;
    if (m_options.bAppendAll || m_bMerging) flags |= CFile::modeNoTruncate;
    CFileException error;
    if (!m_pOutput->Open(m_strOutputPath, flags, &error)) {
        ReportFileError(&m_host, error, {});
        m_pOutput.reset();
        return false;
    }
    if (m_options.bAppendAll) m_pOutput->SeekToEnd64();
    return true;
}

bool CExtractor::OpenInput(const std::string& path) {
    if (m_pInput && path == m_strInputPath) return true;
    if (m_pInput) m_pInput->Close();
    m_pInput = m_keptInput.Take(path, m_inputIdentity);
    if (m_pInput) {
        m_strInputPath = path;
        m_bInputKeepable = path != m_strOutputPath;
        return true;
    }
    // Taken before the open, the identity can only be older than the file
    // opened: a change in between shows as one at the next look.
    const std::optional<CFileIdentity> identity = CFileIdentity::OfPath(path);
    m_pInput = std::make_unique<CBufFile>();
    CFileException error;
    if (!m_pInput->Open(path, kReadFlags, &error)) {
        ReportFileError(&m_host, error, {});
        m_pInput.reset();
        m_bInputKeepable = false;
        return false;
    }
    m_strInputPath = path;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    m_bInputKeepable = identity.has_value() && identity->SettledAt(now) && path != m_strOutputPath;
    if (m_bInputKeepable) m_inputIdentity = *identity;
    return true;
}

bool CExtractor::ExtractParts(int startIndex, bool mayChooseDuplicate) {
    CSortInfo& node = *m_pNode;
    m_llLinesTotal = 0;
    for (int i = startIndex; i < node.GetSize(); ++i) {
        const CFInfo* p = node.GetAt(i);
        m_llLinesTotal += std::max(0, p->m_nEndLine - p->m_nStartLine + 1);
    }
    m_llLinesDone = 0;
    bool started = false;
    int previousPart = 0;
    for (int i = startIndex; i < node.GetSize() && !m_bStop; ++i) {
        CFInfo* part = node.GetAt(i);
        if (started && m_bStreamPartial && StopsAtGap(*part, previousPart)) break;
        if (!started) {
            const bool nameMatches =
                strcasecmp(part->m_strFileName.c_str(), m_strOutputName.c_str()) == 0;
            const bool canStart = part->m_nStarts > 0 || part->m_nEncoding == ENC_TEXT;
            if (node.m_nStatus != STATUS_NO_START && !(nameMatches && canStart)) continue;
            started = true;
        }
        if (!m_pOutput) break;
        // The copy chosen is read for this place of the output only; the
        // catalogue keeps the part it has.
        if (mayChooseDuplicate && OffersDuplicateChoice(*part, m_options)) {
            CFInfo* chosen = m_host.ChooseDuplicate(part);
            if (!chosen) return false;
            part = CheckedChoice(part, chosen);
        }
        m_pPart = part;
        m_nLastPartTaken = i;
        previousPart = part->m_nPart;
        if (m_nEncoding == ENC_YENC && m_options.bStrictYenc && !m_options.bAppendAll) {
            PositionYencPart();
            if (m_bStop) break;
        }
        part->m_llByteStart = m_pOutput->GetPosition64();
        if (m_eDecodeState == EDecodeState::SeekingData) m_nEncoding = part->m_nEncoding;
        if (!OpenInput(part->InputFile())) {
            CloseOutput(!m_bDataWritten);
            return true;
        }
        if (!ReadPart()) break;
        if (m_pOutput && !m_options.bAppendAll) part->SetOutputEnd(m_pOutput->GetPosition64());
        if (m_eDecodeState == EDecodeState::InData) {
            m_eDecodeState = EDecodeState::Paused;
            if (m_bRaw) RawDataPaused();
        }

        // Several files under one subject: the next named part starts another.
        const bool sixBit =
            m_nEncoding == ENC_UU || m_nEncoding == ENC_XX || m_nEncoding == ENC_BASE64;
        if (sixBit && m_bDataWritten && m_eDecodeState == EDecodeState::Paused &&
            (part->m_nTotal > 1 || part->m_nTotal < 0) && i + 1 < node.GetSize()) {
            const std::string& next = node.GetAt(i + 1)->m_strFileName;
            if (!next.empty() && strcasecmp(next.c_str(), m_strOutputName.c_str()) != 0) {
                m_eDecodeState = EDecodeState::Complete;
                m_bStop = true;
            }
        }
    }
    return true;
}

// An output still waiting for parts is written up to its first missing
// part: the parts after a gap would land where the missing one belongs.
bool CExtractor::StopsAtGap(const CFInfo& part, int previousPart) const {
    return part.m_nPart > 0 && previousPart > 0 && part.m_nPart != previousPart + 1;
}

// After a stream call wrote data: the parts written of an output still
// waiting carry FLAG_INSTREAM (the list shows the output as being
// written); an output written whole is finished for stream extraction.
void CExtractor::MarkStreamParts(int startIndex) {
    CSortInfo& node = *m_pNode;
    if (m_bStreamPartial) {
        for (int i = startIndex; i <= m_nLastPartTaken && i < node.GetSize(); ++i)
            node.GetAt(i)->SetFlag(FLAG_INSTREAM);
        return;
    }
    for (int i = 0; i < node.GetSize(); ++i) node.GetAt(i)->ClearFlag(FLAG_INSTREAM);
    CFInfo* named = m_pNamedPart ? m_pNamedPart : node.PartForName(m_strOutputName);
    if (named) named->SetFlag(FLAG_NOSTREAM);
}

// Reads the lines of the current part. False when the input could not be
// positioned (the loop over parts ends).
bool CExtractor::ReadPart() {
    CFInfo* part = m_pPart;
    if (m_pInput->Seek64(part->m_llStartPos, CFile::begin) != part->m_llStartPos) return false;
    m_llPos = part->m_llStartPos;
    m_nLineNo = part->m_nStartLine - 1;
    m_nIndent = part->m_nIndent;
    // The part starts at a line start: its first line follows an ended one.
    m_bEnded = true;
    m_bInputEnded = false;
    while (!m_bStop) {
        // A decoding error asked for the part's duplicate: it replaces the
        // part before the next line.
        if (m_eDecodeState == EDecodeState::SwitchToDuplicate) {
            if (!SwitchToDuplicate()) break;
            continue;
        }
        if (!PartGoesOn()) break;
        m_nPreviousLength = m_nLength;
        CBufFile::CLineView view;
        if (!NextLineView(view)) {
            m_bInputEnded = true;
            continue;
        }
        // In the middle of data, plain data lines are decoded where they lie.
        if (m_eDecodeState == EDecodeState::InData && DecodeDataRun(view)) continue;
        StoreLine(view);
        HandleLine();
    }
    return true;
}

bool CExtractor::PartGoesOn() {
    if (m_llPos >= m_pPart->m_llEndPos || m_bInputEnded) return false;
    if (m_host.IsAborted()) {
        m_bStop = true;
        m_host.SetStatusText(LoadString(MSG_ABORTED));
        return false;
    }
    return true;
}

// Reads one line of the input into m_szLine.
bool CExtractor::ReadLine() {
    CBufFile::CLineView view;
    if (!NextLineView(view)) return false;
    StoreLine(view);
    return true;
}

bool CExtractor::NextLineView(CBufFile::CLineView& view) {
    m_bPreviousEnded = m_bEnded;
    if (!m_pInput->ReadLineView(view, kLineCapacity)) return false;
    m_llPos += view.length;
    m_bEnded = view.ended;
    if (view.ended) {
        ++m_nLineNo;
        ++m_llLinesDone;
        if ((m_nLineNo & 127) == 0 && m_llLinesTotal > 0 && m_llLinesDone <= m_llLinesTotal)
            m_host.SetProgress(
                static_cast<int>(m_llLinesDone / std::max<int64_t>(m_llLinesTotal / 100, 1)));
        if ((m_nLineNo & 255) == 0 && !m_host.PumpMessages()) m_bInputEnded = true;
    }
    return true;
}

void CExtractor::StoreLine(const CBufFile::CLineView& view) {
    const int raw = view.length;
    std::memcpy(m_szLine, view.text, static_cast<size_t>(raw));
    int n = FoldLineEnd(m_szLine, raw);
    if (m_nIndent > 0 && m_nIndent < n) {
        std::memmove(m_szLine, m_szLine + m_nIndent, static_cast<size_t>(n - m_nIndent));
        n -= m_nIndent;
    }
    m_szLine[n] = '\0';
    m_nLength = n;
}

bool CExtractor::SwitchToDuplicate() {
    CFInfo* dup = m_pPart->m_pNextDup;
    if (!dup) {
        m_eDecodeState = EDecodeState::Paused;
        return false;
    }
    LogMessage(&m_host, MSG_TRYING_DUPLICATE);
    dup->m_llByteStart = m_pPart->m_llByteStart;
    m_pOutput->Seek64(m_pPart->m_llByteStart, CFile::begin);
    m_pPart = dup;
    if (!OpenInput(dup->InputFile())) return false;
    if (m_pInput->Seek64(dup->m_llStartPos, CFile::begin) != dup->m_llStartPos) return false;
    m_llPos = dup->m_llStartPos;
    m_nLineNo = dup->m_nStartLine - 1;
    m_nIndent = dup->m_nIndent;
    m_bEnded = true;
    m_eDecodeState = EDecodeState::SeekingData;
    m_bInputEnded = false;
    return true;
}

void CExtractor::HandleLine() {
    switch (m_nEncoding) {
        case ENC_UU:
            HandleUULine();
            break;
        case ENC_XX:
            HandleXXLine();
            break;
        case ENC_BASE64:
            HandleBase64Line();
            break;
        case ENC_BNEWS:
            HandleBNewsLine();
            break;
        case ENC_YENC:
            HandleYencLine();
            break;
        case ENC_BINHEX:
            HandleBinHexLine();
            break;
        case ENC_TEXT:
            HandleTextLine(false);
            break;
        case ENC_QP:
            HandleTextLine(true);
            break;
        case ENC_XFACE:
            HandleFaceLine(true);
            break;
        case ENC_FACE:
            HandleFaceLine(false);
            break;
        default:
            break;  // encodings without a handling ignore the line
    }
    if (m_bStop && m_pOutput) FinishOutput();
}

// ------------------------------------------------------------------ finishing

void CExtractor::FinishOutput() {
    if (!m_pOutput) return;
    m_pOutput->Close();
    if (m_pPart && !m_options.bAppendAll) m_pPart->SetOutputEnd(m_pOutput->GetPosition64());
    DropOutput();
}

void CExtractor::CommonFinish() {
    m_host.SetProgress(100);
    const bool written = m_bDataWritten;
    if (m_pOutput) {
        m_pOutput->Close();
        if (m_pPart && !m_options.bAppendAll) m_pPart->SetOutputEnd(m_pOutput->GetPosition64());
        DropOutput();
    }
    if (!written && !m_bMerging) ::unlink(m_strOutputPath.c_str());
    m_eDecodeState = EDecodeState::Complete;
    m_bStop = true;
    if (m_nErrorCount > kErrorsLogged)
        LogMessage1(&m_host, MSG_MORE_ERRORS, std::to_string(m_nErrorCount - kErrorsLogged));
}

// A Base64 file whose size is a multiple of three ends with a short line
// and no pad; the part's end then comes without a closing boundary being
// handed to the decoder. That is a whole file, not a possibly short one.
bool CExtractor::EndedNaturally() const {
    // EDecodeState::Complete with the output still open: the next part names another file.
    return m_nEncoding == ENC_BASE64 &&
           (m_eDecodeState == EDecodeState::Paused || m_eDecodeState == EDecodeState::Complete) &&
           m_bBase64EndedShort;
}

void CExtractor::FinishAfterLoop() {
    DropBinHexTemp();
    if (m_bStreamPartial) {
        // Written so far: no complaint about its missing end, which is
        // still to come.
        if (m_pOutput) {
            const bool empty = m_pOutput->GetLength64() == 0;
            if (!empty && m_pPart) m_pPart->SetOutputEnd(m_pOutput->GetPosition64());
            CloseOutput(empty);
            if (empty) m_bDataWritten = false;
        }
        return;
    }
    if (m_pOutput) {
        if (m_host.IsAborted())
            LogMessage(&m_host, MSG_ABORTED);
        else if (m_nEncoding == ENC_UU || m_nEncoding == ENC_XX)
            LogMessage(&m_host, MSG_END_NOT_FOUND);
        else if (!EndedNaturally())
            LogMessage(&m_host, MSG_POSSIBLY_SHORT);
        const bool empty = m_pOutput->GetLength64() == 0;
        if (m_bMerging && m_host.IsAborted()) {
            // The file merged into keeps what it held and what was written.
            CloseOutput(false);
            m_bDataWritten = false;
        } else if (m_host.IsAborted() || empty) {
            RemoveEmptyOutput();
        } else {
            if (m_pPart && !m_options.bAppendAll) m_pPart->SetOutputEnd(m_pOutput->GetPosition64());
            CloseOutput(false);
        }
        if (m_nErrorCount > kErrorsLogged)
            LogMessage1(&m_host, MSG_MORE_ERRORS, std::to_string(m_nErrorCount - kErrorsLogged));
    }
    // The input stays open: ReleaseFiles keeps it for the next output.
}

void CExtractor::CloseOutput(bool remove) {
    if (!m_pOutput) return;
    try {
        m_pOutput->Close();
    } catch (const CFileException&) {
        m_pOutput->Abort();
        remove = true;
    }
    DropOutput();
    if (remove) m_llOutputLength = -1;
    // A file merged into held data before this call: it stays.
    if (remove && !m_bMerging) ::unlink(m_strOutputPath.c_str());
}

void CExtractor::RemoveEmptyOutput() {
    LogMessage(&m_host, MSG_EMPTY_FILE_REMOVED);
    CloseOutput(true);
    m_bDataWritten = false;
}

void CExtractor::ReleaseFiles() {
    DropBinHexTemp();
    if (m_pOutput) CloseOutput(false);
    if (m_pInput && m_pInput->IsOpen() && m_bInputKeepable)
        m_keptInput.Keep(std::move(m_pInput), m_strInputPath, m_inputIdentity);
    m_pInput.reset();
    m_bInputKeepable = false;
    m_strInputPath.clear();
}

// ------------------------------------------------------------------ errors and log

void CExtractor::DecodingError(int messageId) {
    if (m_nErrorCount < kErrorsLogged) {
        const std::string& subject =
            m_pPart->m_strFullSubject.empty() ? m_pPart->m_strSubject : m_pPart->m_strFullSubject;
        ReportDecodeError(&m_host, messageId, m_nLineNo, m_pPart->m_nPart, m_pPart->m_nTotal,
                          m_strInputPath, subject);
    }
    ++m_nErrorCount;
    if (m_pPart->m_pNextDup && !m_options.bYouChooseDuplicate)
        m_eDecodeState = EDecodeState::SwitchToDuplicate;
    else {
        ++m_nUnrepaired;
        if (m_nErrorCount < kErrorsLogged) m_host.ErrorBlink();
        std::string fault = "decoding error";
        if (messageId != 0) {
            std::string what;
            ForEachColourPiece(
                LoadString(messageId), [&what](std::string_view piece) { what.append(piece); },
                [](uint32_t) {});
            const size_t first = what.find_first_not_of(" \t");
            const size_t last = what.find_last_not_of(" \t\r\n.");
            if (first != std::string::npos && last != std::string::npos && last >= first)
                fault += " (" + what.substr(first, last + 1 - first) + ")";
        }
        fault += " at line " + std::to_string(m_nLineNo);
        if (m_pPart->m_nPart >= 0) fault += " of part " + std::to_string(m_pPart->m_nPart);
        NoteFault(std::move(fault));
    }
}

void CExtractor::ReportPartError(int messageId) {
    ReportDecodeError(&m_host, messageId, m_nLineNo, m_pPart->m_nPart, m_pPart->m_nTotal,
                      m_strInputPath, m_pPart->m_strSubject);
}

void CExtractor::LogDataStart() {
    LogMessage2(&m_host, MSG_DATA_START, LoadString(EncodingLongNameId(m_nEncoding)),
                m_strOutputName);
}
