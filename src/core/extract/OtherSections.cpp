// Line handling of yEnc, BinHex, plain text, quoted-printable and face
// image parts.

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/Encoding.h"
#include "core/Host.h"
#include "core/Log.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"
#include "core/decode/BinHexDecoder.h"
#include "core/decode/DecodedBytes.h"
#include "core/extract/Extractor.h"
#include "core/extract/TextLines.h"
#include "core/extract/YencPartFacts.h"
#include "core/io/LineEnds.h"
#include "core/io/TempFiles.h"
#include "core/io/TextChars.h"
#include "core/scan/LineRecognisers.h"

namespace {

bool StartsWith(const char* line, const char* word) {
    return std::strncmp(line, word, std::strlen(word)) == 0;
}

}  // namespace

bool CExtractor::AtPartEnd() const {
    return m_llPos >= m_pPart->m_llEndPos;
}

// ------------------------------------------------------------------ yEnc

void CExtractor::HandleYencLine() {
    // A keyword line longer than one read (a long "name=") is handled by its
    // first piece; the rest of it is no data and is skipped.
    const bool keyword = StartsWith(m_szLine, "=y");
    HandleYencLinePiece();
    if (keyword && !m_bEnded) SkipRestOfLine();
}

void CExtractor::SkipRestOfLine() {
    while (!m_bEnded && m_llPos < m_pPart->m_llEndPos && ReadLine()) {
    }
}

void CExtractor::HandleYencLinePiece() {
    m_nLength = WithoutLineEnd(m_szLine, m_nLength);
    m_szLine[m_nLength] = '\0';
    const char* line = m_szLine;
    if (m_eDecodeState == EDecodeState::SeekingData) {
        if (!StartsWith(line, "=ybegin ")) return;
        m_eDecodeState = EDecodeState::InData;
        m_yenc.ResetPartCrc();
        if (m_pPart->m_nPart < 2) m_yenc.ResetFileCrc();
        LogDataStart();
        if (m_bRaw) {
            RawYencStart();
            WriteRawLine(m_pOutput.get(), line, m_nLength);
        }
        return;
    }
    if (m_eDecodeState == EDecodeState::InData) {
        if (StartsWith(line, "=ypart")) {
            if (m_bRaw) WriteRawLine(m_pOutput.get(), line, m_nLength);
            return;
        }
        if (!StartsWith(line, "=yend")) {
            const int result =
                DecodeYencLine(line, static_cast<size_t>(m_nLength), m_pOutput.get(), &m_yenc,
                               m_pPart->Declared().nLineLength, m_bRaw, m_options.bStrictYenc);
            if (result == 0) m_bDataWritten = true;
            return;
        }
        m_eDecodeState = EDecodeState::Paused;
    }
    if (m_eDecodeState != EDecodeState::Paused) return;
    if (StartsWith(line, "=ybegin ")) {
        m_eDecodeState = EDecodeState::InData;
        m_yenc.ResetPartCrc();
        if (m_bRaw) WriteRawLine(m_pOutput.get(), line, m_nLength);
        return;
    }
    if (!StartsWith(line, "=yend")) return;
    if (m_bRaw)
        WriteRawLine(m_pOutput.get(), line, m_nLength);
    else
        CheckYencPart();
    if (m_eDecodeState == EDecodeState::SwitchToDuplicate) return;
    if (m_eDecodeState == EDecodeState::Complete ||
        IsLastYencPart(m_pPart->m_nPart, m_pPart->m_nTotal, m_pNode->m_nExpected))
        CommonFinish();
}

// The size and CRC checks at the end of a part. Failures are logged but not
// counted as decoding errors; a duplicate part is tried when there is one.
void CExtractor::CheckYencPart() {
    const int64_t written = m_pOutput ? m_pOutput->GetPosition64() - m_pPart->m_llByteStart : 0;
    const CYencPartFacts facts = MakeYencPartFacts(
        *m_pPart, std::string_view(m_szLine, static_cast<size_t>(m_nLength)), written);
    const bool closes = ClosesYencFile(facts);
    if (closes) m_eDecodeState = EDecodeState::Complete;
    const int faults = m_options.bStrictYenc ? CheckYencPartStrict(facts, m_yenc)
                                             : CheckYencPartTolerant(facts, m_yenc);
    if (faults == 0) return;
    for (int fault : {YENC_FAULT_SIZE, YENC_FAULT_FILE_CRC, YENC_FAULT_PART_CRC}) {
        if (faults & fault) ReportPartError(YencFaultMessage(fault));
    }
    if (m_pPart->m_pNextDup && !m_options.bYouChooseDuplicate) {
        m_eDecodeState = EDecodeState::SwitchToDuplicate;
        // The duplicate's bytes replace the failed part's in the file, and
        // in the file CRC as well: a repaired file must pass its check.
        m_yenc.DiscardPart();
    } else {
        m_host.ErrorBlink();
        ++m_nUnrepaired;
        const std::string part = std::to_string(m_pPart->m_nPart);
        if (faults & YENC_FAULT_PART_CRC)
            NoteFault("CRC error in part " + part);
        else if (faults & YENC_FAULT_FILE_CRC)
            NoteFault("CRC error in the file");
        else
            NoteFault("part " + part + " is not the size it declares");
    }
}

// The most bytes the yEnc file of a node can hold: every part it declares
// as large as the largest part in the input (a part never decodes to more
// bytes than it spans there). Sizes and offsets beyond it are not believed:
// a header that claims 2^62 bytes must not make us write them.
int64_t CExtractor::MostYencFileBytes() {
    if (m_llMostYencBytes >= 0) return m_llMostYencBytes;  // once per output file
    int64_t largest = 0;
    long long parts = std::max(m_pNode->m_nExpected, m_pNode->GetSize());
    for (int i = 0; i < m_pNode->GetSize(); ++i) {
        const CFInfo* part = m_pNode->GetAt(i);
        largest = std::max(largest, part->m_llEndPos - part->m_llStartPos);
        parts = std::max<long long>({parts, part->m_nTotal, part->m_nPart});
    }
    m_llMostYencBytes = std::min<long long>(parts, kMostYencParts) * largest;
    return m_llMostYencBytes;
}

// Strict yEnc places each part at its declared offset; an output made by
// this call is first given its full size, so missing parts leave zeros.
// The zeros past what is written already are made by extending the file,
// which gives the same bytes without writing them (the file stays sparse).
void CExtractor::PositionYencPart() {
    const int64_t begin = m_pPart->Declared().llPartBegin;
    if (begin < 1 || !m_pOutput) return;
    const int64_t most = MostYencFileBytes();
    if (begin - 1 > most) {
        // A position no part of this file can reach ends the loop.
        m_bStop = true;
        return;
    }
    if (m_pOutput->GetLength64() < begin - 1) m_pOutput->SetLength64(begin - 1);
    const int64_t size = m_pPart->Declared().llFileSize;
    if (!m_bZeroFilled && m_bCreated && size > 0 && size <= most &&
        m_pNode->m_nStatus != STATUS_COMPLETE) {
        m_bZeroFilled = true;
        const int64_t length = m_pOutput->GetLength64();
        m_pOutput->FillRange(0, std::min(length, size), 0);
        if (length < size) m_pOutput->SetLength64(size);
    }
    if (m_pOutput->Seek64(begin - 1, CFile::begin) != begin - 1) m_bStop = true;
}

// ------------------------------------------------------------------ BinHex

namespace {

// A full line of BinHex data (64 characters) or the closing one (ending in
// ":").
bool IsBinHexDataLine(const char* line, int length) {
    while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\t')) --length;
    return (length == 64 || (length > 0 && line[length - 1] == ':')) && IsBinHexLine(line, length);
}

}  // namespace

void CExtractor::HandleBinHexLine() {
    m_nLength = WithoutLineEnd(m_szLine, m_nLength);
    m_szLine[m_nLength] = '\0';
    const char* line = m_szLine;
    if (m_eDecodeState == EDecodeState::SeekingData) {
        if (line[0] != ':' || m_nLength <= 30 || !IsBinHexLine(line, m_nLength)) return;
        CFileException error;
        m_strTempPath = MakeTempFile(
            m_options.strWorkingDir.empty() ? DefaultWorkingFolder() : m_options.strWorkingDir,
            &error);
        m_pTemp = std::make_unique<CBufFile>();
        if (m_strTempPath.empty() ||
            !m_pTemp->Open(m_strTempPath,
                           CFile::modeWrite | CFile::shareDenyNone | CFile::typeBinary, &error)) {
            ReportFileError(&m_host, error, {});
            DropBinHexTemp();
            m_eDecodeState = EDecodeState::Complete;
            m_bStop = true;
            RemoveEmptyBinHexOutput();
            return;
        }
        m_eDecodeState = EDecodeState::InData;
    } else if (m_eDecodeState == EDecodeState::InData && StartsWith(line, "---") &&
               !IsBinHexDataLine(line, m_nLength)) {
        // The "---" line that ends a part of a file posted in pieces; "-" is
        // also a BinHex character, so a full data line may start so too.
        m_eDecodeState = EDecodeState::Paused;
        return;
    } else if (m_eDecodeState == EDecodeState::Paused) {
        if (m_nLength < 64 || !IsBinHexLine(line, m_nLength)) return;
        m_eDecodeState = EDecodeState::InData;
    }
    if (m_eDecodeState != EDecodeState::InData || !m_pTemp) return;
    int n = m_nLength;
    while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t')) --n;
    char kept[2 * kLineCapacity + 8];
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (IsBinHexChar(static_cast<unsigned char>(line[i]))) kept[count++] = line[i];
    m_pTemp->Write(kept, static_cast<unsigned>(count));
    if (n > 0 && line[n - 1] == ':') DecodeCollectedBinHex();
}

void CExtractor::DecodeCollectedBinHex() {
    m_eDecodeState = EDecodeState::Complete;
    m_bStop = true;
    m_pTemp->Close();
    m_pTemp.reset();
    LogDataStart();
    m_host.SetStatusText(LoadString(MSG_DECODING_BINHEX));
    m_host.SetProgress(0);
    CBinHexHeader header;
    const int result = DecodeBinHexFile(m_strTempPath, m_pOutput.get(), &header);
    m_strTempPath.clear();
    if (result == BINHEX_WROTE_DATA_FORK || result == BINHEX_WROTE_RESOURCE_FORK) {
        m_bDataWritten = true;
        if (result == BINHEX_WROTE_DATA_FORK && header.m_nResourceLength > 0)
            LogMessage1(&m_host, MSG_RESOURCE_FORK_LEFT, std::to_string(header.m_nResourceLength));
    } else {
        if (result == BINHEX_SHORT && !m_host.IsBatch())
            m_host.ShowMessage(LoadString(MSG_EXTRACT_ERROR));
        LogMessage(&m_host, BinHexResultMessage(result));
        // The text of the plain failure has no line end of its own (it is
        // also a message box's); the log line needs one.
        if (result == BINHEX_NOT_DECODED) AppendLog(&m_host, "\r\n");
        ++m_nUnrepaired;
        NoteFault(result == BINHEX_BAD_FORK_CRC ? "CRC error"
                  : result == BINHEX_SHORT      ? "data end early"
                                                : "not decoded");
    }
    if (m_pOutput && m_pOutput->GetLength64() > 0) m_bDataWritten = true;
    if (!RemoveEmptyBinHexOutput()) FinishOutput();
}

// A BinHex output ends in its line handling, before the driver's final
// step could see that nothing was decoded (a bad header, no temporary
// file): no empty file is left behind. True when it was removed.
bool CExtractor::RemoveEmptyBinHexOutput() {
    if (!m_pOutput || m_bDataWritten || m_pOutput->GetLength64() > 0) return false;
    RemoveEmptyOutput();
    return true;
}

void CExtractor::DropBinHexTemp() {
    if (m_pTemp) {
        m_pTemp->Abort();
        m_pTemp.reset();
    }
    if (!m_strTempPath.empty()) ::unlink(m_strTempPath.c_str());
    m_strTempPath.clear();
}

// ------------------------------------------------------------------ text and faces

void CExtractor::ApplyOutcome(const CLineOutcome& outcome) {
    if (outcome.m_bDataStarts) LogDataStart();
    if (outcome.m_bDataWritten) m_bDataWritten = true;
    if (outcome.m_bFullProgress) m_host.SetProgress(100);
    if (outcome.m_bStop) {
        m_bStop = true;
        if (m_eDecodeState != EDecodeState::SwitchToDuplicate)
            m_eDecodeState = EDecodeState::Complete;
    }
    if (outcome.m_bFinishOutput) {
        // A face that did not decode leaves an empty file behind: remove it.
        if (m_pOutput && m_pOutput->GetLength64() == 0)
            RemoveEmptyOutput();
        else
            FinishOutput();
    }
}

void CExtractor::HandleTextLine(bool quotedPrintable) {
    const bool end = AtPartEnd();
    if (quotedPrintable)
        ApplyOutcome(
            HandleQPLine(m_eDecodeState, m_szLine, m_nLength, end, m_options, m_pOutput.get()));
    else
        ApplyOutcome(HandlePlainTextLine(m_eDecodeState, m_szLine, m_nLength, end,
                                         m_pPart->IsUtf7(), m_options, m_pOutput.get()));
}

void CExtractor::HandleFaceLine(bool xface) {
    const bool last = AtPartEnd();
    if (xface)
        ApplyOutcome(::HandleXFaceLine(m_eDecodeState, m_xface, m_szLine, m_nLength, last, m_bRaw,
                                       m_pOutput.get()));
    else
        ApplyOutcome(::HandleFaceLine(m_eDecodeState, m_face, m_szLine, m_nLength, last, m_bRaw,
                                      m_pOutput.get()));
}
