// Line handling of UU, XX, Base64 and BNews sections: where the data starts
// and ends inside each part, which lines are data, and decoder results
// turned into logged errors and duplicate switches.

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "core/Host.h"
#include "core/LineResults.h"
#include "core/Log.h"
#include "core/MessageIds.h"
#include "core/catalogue/FInfo.h"
#include "core/decode/BNewsDecoder.h"
#include "core/decode/Base64Decoder.h"
#include "core/decode/DecodedBytes.h"
#include "core/decode/UUDecoder.h"
#include "core/decode/XXDecoder.h"
#include "core/extract/Extractor.h"
#include "core/io/LineEnds.h"
#include "core/io/TextChars.h"
#include "core/scan/HeaderLine.h"
#include "core/scan/LineRecognisers.h"

namespace {

bool StartsWith(const char* line, const char* word) {
    return std::strncmp(line, word, std::strlen(word)) == 0;
}

bool StartsWithNoCase(const char* line, const char* word) {
    return strncasecmp(line, word, std::strlen(word)) == 0;
}

bool IsBareLineFeed(const char* line, int length) {
    return length == 1 && line[0] == '\n';
}

bool IsBlank(const char* line, int length) {
    for (int i = 0; i < length; ++i)
        if (line[i] != ' ' && line[i] != '\t' && line[i] != '\n' && line[i] != '\r') return false;
    return true;
}

// The line that closes UU or XX data: one length character for zero bytes
// ("`" or a blank for UU, "+" for XX) and nothing after it.
bool IsZeroLengthLine(const char* line, int length, const char* zeroCharacters) {
    length = WithoutLineEnd(line, length);
    while (length > 1 && (line[length - 1] == ' ' || line[length - 1] == '\t')) --length;
    return length == 1 && std::strchr(zeroCharacters, line[0]) != nullptr;
}

}  // namespace

// ------------------------------------------------------------------ history

void CExtractor::PushHistory() {
    std::memcpy(m_szBeforePrevious, m_szPrevious, static_cast<size_t>(m_nPreviousHistory) + 1);
    m_nBeforePrevious = m_nPreviousHistory;
    std::memcpy(m_szPrevious, m_szLine, static_cast<size_t>(m_nLength) + 1);
    m_nPreviousHistory = m_nLength;
}

void CExtractor::ClearHistory() {
    m_szPrevious[0] = m_szBeforePrevious[0] = '\0';
    m_nPreviousHistory = m_nBeforePrevious = 0;
}

// The next line's bytes as read, into m_szPeek, without moving on.
bool CExtractor::PeekRawLine(int* length) {
    CBufFile::CLineView view;
    if (!m_pInput->PeekLineView(view, kLineCapacity)) return false;
    std::memcpy(m_szPeek, view.text, static_cast<size_t>(view.length));
    m_szPeek[view.length] = '\0';
    *length = view.length;
    return true;
}

bool CExtractor::PeekNextLine(const char** text, int* length) {
    int n = 0;
    if (!PeekRawLine(&n)) return false;
    n = FoldLineEnd(m_szPeek, n);
    const int skip = m_nIndent < n ? m_nIndent : 0;
    *text = m_szPeek + skip;
    *length = n - skip;
    return true;
}

// ------------------------------------------------------------------ UU and XX results

void CExtractor::NoteLineResult(int result) {
    if (const int message = DecodeErrorMessage(result)) DecodingError(message);
    // A joined line is told as such, even when its second half also lost a
    // doubled dot.
    int repairs = result & (LINE_JOINED | LINE_DOT_REPAIRED);
    if (repairs & LINE_JOINED) repairs = LINE_JOINED;
    if (repairs) {
        if (m_nErrorCount < kErrorsLogged)
            ReportLineRepairs(&m_host, repairs, m_nLineNo, m_strInputPath);
        ++m_nErrorCount;
    }
}

// ------------------------------------------------------------------ UU

int CExtractor::DecodeUUHistory(const char* line, int length) {
    char copy[2 * kLineCapacity + 8];
    std::memcpy(copy, line, static_cast<size_t>(length) + 1);
    return DecodeUULine(copy, m_pOutput.get(), m_nPreviousLength, m_bRaw);
}

void CExtractor::HandleUULine() {
    if (m_bRaw) {
        m_nLength = WithoutLineEnd(m_szLine, m_nLength);
        m_szLine[m_nLength] = '\0';
    }
    char* line = m_szLine;

    // A stray line in the middle of the data, before a full line. (Full
    // lines start with "M"; only the others need the whole-line test.)
    if (m_eDecodeState == EDecodeState::InData && m_nLength > 5 && line[0] != 'M' &&
        !IsUULine(line, m_nLength, true)) {
        const char* next = nullptr;
        int n = 0;
        if (PeekNextLine(&next, &n) && next[0] == 'M') DecodingError(MSG_UNEXPECTED_DATA);
    }
    if (m_eDecodeState == EDecodeState::SeekingData) {
        const bool begin = StartsWithNoCase(line, "begin ");
        if (begin || (line[0] == 'M' && m_nLength >= 61 && IsUULine(line, m_nLength, false))) {
            m_eDecodeState = EDecodeState::Paused;
            m_bFramed = begin;
            LogDataStart();
            if (m_bRaw) RawUUDataStart(begin ? line : nullptr, m_nLength);
            if (begin) return;
        } else if (StartsWith(line, "end")) {
            m_eDecodeState = EDecodeState::Paused;
        } else {
            PushHistory();
            return;
        }
    }
    if (m_eDecodeState == EDecodeState::Paused && m_bPreviousEnded && line[0] != ' ' &&
        ((line[0] == 'M' && m_nLength > 61) || IsUULine(line, m_nLength, true)) &&
        !StartsWithNoCase(line, "Message")) {
        m_eDecodeState = EDecodeState::InData;
        if (m_bRaw) RawUUDataResumed();
    }

    if (m_eDecodeState == EDecodeState::InData) {
        if (m_nLength > 61 && line[0] != 'M' && !m_bRaw) {
            // A data line glued to the end of another line.
            const int n = WithoutLineEnd(line, m_nLength);
            for (int j = 1; j <= n - 60; ++j) {
                if (line[j] == 'M' && IsUULine(line + j, m_nLength - j, true)) {
                    std::memmove(line, line + j, static_cast<size_t>(m_nLength - j) + 1);
                    m_nLength -= j;
                    break;
                }
            }
        }
        if (line[0] == '`' || (line[0] != 'M' && !IsUULine(line, m_nLength, true))) {
            m_eDecodeState = EDecodeState::Paused;
            if (m_bRaw) RawDataPaused();
        } else {
            const int result = DecodeUULine(line, m_pOutput.get(), m_nPreviousLength, m_bRaw);
            m_nLength = static_cast<int>(std::strlen(line));
            m_bDataWritten = true;
            if (result != 0) NoteLineResult(result);
            ClearHistory();
            return;
        }
    }
    if (m_eDecodeState == EDecodeState::Paused) {
        if (StartsWith(line, "end") && m_nLength <= 5) {
            if (m_szPrevious[0] != '`' && m_szPrevious[0] != ' ') {
                DecodeUUHistory(m_szPrevious, m_nPreviousHistory);
            } else if (m_nBeforePrevious > 0 &&
                       DecodeUUHistory(m_szBeforePrevious, m_nBeforePrevious) == 0) {
                m_bDataWritten = true;
            }
            if (m_bFramed && IsZeroLengthLine(m_szPrevious, m_nPreviousHistory, "` "))
                m_bDataWritten = true;  // a whole file, empty or not
            if (m_bRaw) RawUUEndLine(line, m_nLength);
            CommonFinish();
            return;
        }
        if (!IsBareLineFeed(line, m_nLength)) PushHistory();
    }
}

// ------------------------------------------------------------------ XX

void CExtractor::HandleXXLine() {
    char* line = m_szLine;
    if (m_eDecodeState == EDecodeState::SeekingData) {
        const bool begin = StartsWithNoCase(line, "begin ");
        if (begin || (line[0] == 'h' && m_nLength > 61 && IsXXLine(line, m_nLength))) {
            m_eDecodeState = EDecodeState::InData;
            m_bFramed = begin;
            LogDataStart();
            if (m_bRaw && begin) RawXXFrameLine(line, m_nLength);
            if (begin) return;  // the begin line is no data to keep in the history
        } else if (StartsWith(line, "end")) {
            m_eDecodeState = EDecodeState::Paused;
        } else {
            PushHistory();
            return;
        }
    }
    if (m_eDecodeState == EDecodeState::Paused && line[0] == 'h' && m_bPreviousEnded &&
        m_nLength > 61 && IsXXLine(line, m_nLength))
        m_eDecodeState = EDecodeState::InData;
    if (m_eDecodeState == EDecodeState::InData) {
        if (line[0] == 'h') {
            const int result = DecodeXXLine(line, m_pOutput.get(), m_bRaw);
            m_bDataWritten = true;
            if (result != 0) NoteLineResult(result);
            ClearHistory();
            return;
        }
        m_eDecodeState = EDecodeState::Paused;
    }
    if (m_eDecodeState == EDecodeState::Paused) {
        // The last, shorter data line waits in the history until "+" and "end".
        if (StartsWith(line, "end") && m_nLength <= 5 && m_szPrevious[0] == '+') {
            if (m_nBeforePrevious > 0) {
                char copy[2 * kLineCapacity + 8];
                std::memcpy(copy, m_szBeforePrevious, static_cast<size_t>(m_nBeforePrevious) + 1);
                if (DecodeXXLine(copy, m_pOutput.get(), m_bRaw) == 0) m_bDataWritten = true;
            }
            if (m_bFramed && IsZeroLengthLine(m_szPrevious, m_nPreviousHistory, "+"))
                m_bDataWritten = true;  // a whole file, empty or not
            if (m_bRaw) {
                RawXXFrameLine(m_szPrevious, m_nPreviousHistory);
                RawXXFrameLine(line, m_nLength);
            }
            CommonFinish();
            return;
        }
        if (!IsBareLineFeed(line, m_nLength)) PushHistory();
    }
}

// ------------------------------------------------------------------ Base64

bool CExtractor::JoinBrokenBase64Line() {
    if (m_nLength % 4 == 0 || m_llPos >= m_pPart->m_llEndPos) return false;
    int raw = 0;
    if (!PeekRawLine(&raw)) return false;
    int n = raw;
    n = FoldLineEnd(m_szPeek, n);
    const int skip = m_nIndent < n ? m_nIndent : 0;
    const char* next = m_szPeek + skip;
    const int nextLength = n - skip;
    if (nextLength >= 80 || m_llPos + raw > m_pPart->m_llEndPos || !IsBase64Line(next, nextLength))
        return false;
    // Take the line for real: position and line counter advance as usual.
    char joined[2 * kLineCapacity + 8];
    std::memcpy(joined, m_szLine, static_cast<size_t>(m_nLength));
    const int head = m_nLength;
    if (!ReadLine()) return false;
    const int tail = WithoutLineEnd(m_szLine, m_nLength);
    std::memcpy(joined + head, m_szLine, static_cast<size_t>(tail));
    std::memcpy(m_szLine, joined, static_cast<size_t>(head + tail));
    m_nLength = head + tail;
    m_szLine[m_nLength] = '\0';
    return true;
}

// Reads the MIME header of a Base64 part from the current line on. True
// when a first data line was found; it is then the current line.
bool CExtractor::ReadBase64Header(bool* emptyBody) {
    *emptyBody = false;
    bool first = true, sawType = false, sawBase64 = false, sawHeader = false, sawEnd = false;
    for (;;) {
        m_nLength = WithoutLineEnd(m_szLine, m_nLength);
        m_szLine[m_nLength] = '\0';
        const char* line = m_szLine;
        const int n = m_nLength;
        bool found = false;
        int last = n;
        while (last > 0 && (line[last - 1] == ' ' || line[last - 1] == '\t')) --last;
        if (StartsWithNoCase(line, "begin-base64 ")) {
            // Every line up to "====" is data, whatever its length.
            m_bFramed = true;
            if (m_llPos >= m_pPart->m_llEndPos || !ReadLine()) return false;
            m_nLength = WithoutLineEnd(m_szLine, m_nLength);
            m_szLine[m_nLength] = '\0';
            return true;
        }
        if ((first || (!sawType && !sawBase64 && !sawEnd)) && !IsHeaderLine(line, n, true) &&
            ((n >= 46 && n <= 78) || (last > 0 && line[last - 1] == '=')) && IsBase64Line(line, n))
            found = true;
        if (!found) {
            if (StartsWithNoCase(line, "Content-Type:")) sawType = true;
            // A MIME part starts at one of its header lines or at the folded
            // rest of one (a long file name's second piece).
            if (StartsWithNoCase(line, "Content-") ||
                (first && (line[0] == ' ' || line[0] == '\t')))
                sawHeader = true;
            if (n >= 26 && StartsWithNoCase(line, "Content-Transfer-Encoding:") &&
                FindNoCase(line + 26, "base64") >= 0)
                sawBase64 = true;
            if (sawEnd && StartsWith(line, "--") && !IsBase64Line(line, n)) {
                // A boundary right after the part's header: an empty file.
                *emptyBody = true;
                return false;
            } else if (sawEnd && n > 3 && (sawBase64 || IsBase64Line(line, n))) {
                found = true;
            } else if ((sawBase64 || sawHeader) && IsBlank(line, n)) {
                // The part's header ends: every line of a body declared
                // Base64 is data, whatever its length.
                sawEnd = true;
            } else if ((sawType || sawBase64) && n >= 60 && IsBase64Line(line, n)) {
                found = true;
            }
            if (!found && n > 10) {
                const int at = FindNoCase(line, "oundary=");
                if (at >= 0) ParseParameterValue(line + at + 8, m_strBoundary);
            }
        }
        if (found) {
            JoinBrokenBase64Line();
            return true;
        }
        first = false;
        if (m_llPos >= m_pPart->m_llEndPos || !ReadLine()) return false;
    }
}

void CExtractor::HandleBase64Line() {
    m_nLength = WithoutLineEnd(m_szLine, m_nLength);
    m_szLine[m_nLength] = '\0';
    if (m_eDecodeState == EDecodeState::InData || m_eDecodeState == EDecodeState::Paused)
        JoinBrokenBase64Line();
    if (m_eDecodeState == EDecodeState::SeekingData) {
        bool emptyBody = false;
        if (!ReadBase64Header(&emptyBody)) {
            if (emptyBody) {
                // An attachment of zero bytes is written as such.
                LogDataStart();
                m_bDataWritten = true;
                m_eDecodeState = EDecodeState::Complete;
            }
            if (m_pInput) m_pInput->Close();
            m_bStop = true;
            return;
        }
        m_nExpectedLineLength = m_nLength;
        m_eDecodeState = EDecodeState::InData;
        LogDataStart();
        if (m_bRaw) RawBase64DataStart();
    } else if (m_eDecodeState == EDecodeState::Paused && m_nLength == m_nExpectedLineLength &&
               IsBase64Line(m_szLine, m_nLength)) {
        m_eDecodeState = EDecodeState::InData;
        if (m_bRaw) RawBase64DataResumed();
    }
    if (m_bFramed && StartsWith(m_szLine, "====")) {
        // The closing line of begin-base64 data: the file is whole, even empty.
        m_bDataWritten = true;
        m_eDecodeState = EDecodeState::Complete;
        m_bStop = true;
        m_host.SetProgress(100);
        return;
    }
    if (m_eDecodeState != EDecodeState::InData) return;

    switch (DecodeBase64Line(m_pOutput.get(), m_szLine, m_strBoundary, m_bRaw)) {
        case B64_DECODED:
            m_bDataWritten = true;
            // No encoder writes full lines under 60 characters: a shorter
            // line is a last line even when it is the only one.
            m_bBase64EndedShort = m_nLength < m_nExpectedLineLength || m_nLength < 60;
            break;
        case B64_SHORT:
            if (m_pPart->m_pNextDup && !m_options.bYouChooseDuplicate &&
                m_nErrorCount < kErrorsLogged)
                ReportPartError(MSG_TRYING_ALTERNATE);
            DecodingError(MSG_SHORT_LINE);
            break;
        case B64_DATA_END:
            m_bDataWritten = true;
            [[fallthrough]];
        case B64_CLOSING_BOUNDARY:
            m_eDecodeState = EDecodeState::Complete;
            m_bStop = true;
            m_host.SetProgress(100);
            break;
        case B64_NOT_DATA:
            m_eDecodeState = EDecodeState::Paused;
            if (m_pOutput) m_pOutput->Flush();
            if (m_bRaw) RawDataPaused();
            break;
        default:
            break;
    }
}

// ------------------------------------------------------------------ BNews

void CExtractor::HandleBNewsLine() {
    char* line = m_szLine;
    if (m_eDecodeState == EDecodeState::SeekingData) {
        if (StartsWith(line, "<<BPST ")) {
            m_eDecodeState = EDecodeState::InData;
            ResetBNewsState(m_bnews);
            m_bnews.m_nExpected = m_pPart->Declared().nPartSize;
            LogDataStart();
            if (m_bRaw) {
                RawBNewsStart();
                WriteRawLine(m_pOutput.get(), line, WithoutLineEnd(line, m_nLength));
            }
        }
        return;
    }
    if (m_eDecodeState == EDecodeState::Paused && m_nLength == 247 &&
        !IsHeaderLine(line, m_nLength, true))
        m_eDecodeState = EDecodeState::InData;
    if (m_eDecodeState == EDecodeState::InData) {
        if (m_nLength < 20) {
            m_eDecodeState = EDecodeState::Paused;
            return;
        }
        const bool expecting = m_bnews.m_nExpected > 0;
        const int result = DecodeBNewsLine(line, m_pOutput.get(), m_bnews, m_bRaw);
        if (m_llPos >= m_pPart->m_llEndPos && m_bnews.m_nExpected > 0) {
            ReportPartError(MSG_SHORT_FILE);
            if (m_pPart->m_pNextDup && !m_options.bYouChooseDuplicate)
                m_eDecodeState = EDecodeState::SwitchToDuplicate;
            else
                m_host.ErrorBlink();
        }
        if (m_bnews.m_nExpected > 0) {
            // Bytes were written by every line that decoded or began a group.
            if (expecting && !(result & (LINE_LONG | LINE_SHORT | LINE_INVALID)))
                m_bDataWritten = true;
            // A short line ends the file; its message comes before the others.
            const bool shortLine = result & LINE_SHORT;
            if (shortLine && m_eDecodeState != EDecodeState::SwitchToDuplicate)
                m_eDecodeState = EDecodeState::Complete;
            const int message = DecodeErrorMessage(shortLine ? result & LINE_SHORT : result);
            if (message && m_nErrorCount < kErrorsLogged) {
                ReportPartError(message);
                m_host.ErrorBlink();
                ++m_nErrorCount;
            }
        } else if (m_eDecodeState != EDecodeState::SwitchToDuplicate) {
            m_eDecodeState = EDecodeState::Complete;
            m_bDataWritten = true;
        }
    }
    if (m_eDecodeState == EDecodeState::Complete) CommonFinish();
}
