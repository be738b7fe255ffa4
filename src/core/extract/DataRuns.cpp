// Runs of plain data lines in the middle of UU, Base64 and yEnc data,
// decoded straight from the input's read buffer.
//
// Once a section is in its data, nearly every further line is a full line
// of the same form, and the line handling does the same with each: a copy
// into m_szLine, its line end folded, the checks that look for the data's
// end, the decoder. A run takes such lines as the reader holds them and
// decodes them one after another. A line it is not sure about goes to the
// line handling, at exactly that line: a piece of a longer line, a last
// line without a line end, another length, a character outside the
// alphabet, anything that could end or interrupt the data ("end", "=y"
// keywords, boundaries, pads), an indented part, Save Raw.
//
// What the line handling keeps for such a line, and how a run keeps it:
//  - before the read: m_nPreviousLength, the part's end, the end of the
//    input, the abort (PartGoesOn, in the order of ReadPart's loop);
//  - the read: m_bPreviousEnded, m_llPos, m_bEnded, m_nLineNo,
//    m_llLinesDone, progress and the message pump (NextLineView, shared
//    with ReadLine);
//  - the line: m_nLength as the handling leaves it; m_szLine is not kept,
//    since every reader of it reads it after a ReadLine or StoreLine of
//    the line it handles;
//  - the data: the output's bytes and byte counters, m_bDataWritten;
//    UU: the two-line history, which a decoded line clears (a run starts
//    only when it is clear already, as it is whenever the UU handling left
//    the state InData: it did so after decoding a line); Base64:
//    m_bBase64EndedShort; yEnc: the CRCs and the pending escape, through
//    the decoder the handling uses.
// A plain data line gives no decoding error, no repair and no change of
// state, so no run ever has to report or stop anything.

#include "core/Encoding.h"
#include "core/catalogue/FInfo.h"
#include "core/decode/DecodedBytes.h"
#include "core/decode/SixBitKernels.h"
#include "core/decode/YencDecoder.h"
#include "core/extract/Extractor.h"
#include "core/io/LineEnds.h"

namespace {

// A full UU line: the length character for 45 bytes and 60 characters.
constexpr int kFullUULength = 61;
constexpr int kFullUUGroups = 15;

// The line's characters without its line end, or -1 when the line does not
// end in a line feed (a piece of a longer line, the input's last line).
int DataLength(const CBufFile::CLineView& view) {
    if (!view.ended || view.length < 1 || view.text[view.length - 1] != '\n') return -1;
    return WithoutLineEnd(view.text, view.length);
}

}  // namespace

bool CExtractor::DecodeDataRun(CBufFile::CLineView& view) {
    if (m_bRaw || m_nIndent > 0 || !m_pOutput) return false;
    switch (m_nEncoding) {
        case ENC_UU:
            if (m_nPreviousHistory != 0 || m_nBeforePrevious != 0) return false;
            return DecodeRunOf<&CExtractor::DecodeUURunLine>(view);
        case ENC_BASE64:
            return DecodeRunOf<&CExtractor::DecodeBase64RunLine>(view);
        case ENC_YENC:
            return DecodeRunOf<&CExtractor::DecodeYencRunLine>(view);
        default:
            return false;
    }
}

// ReadPart's loop for the lines of a run: the same checks before each read,
// the same read.
template <bool (CExtractor::*kDecodeLine)(const CBufFile::CLineView&)>
bool CExtractor::DecodeRunOf(CBufFile::CLineView& view) {
    while ((this->*kDecodeLine)(view)) {
        if (!PartGoesOn()) return true;
        m_nPreviousLength = m_nLength;
        if (!NextLineView(view)) {
            m_bInputEnded = true;
            return true;
        }
    }
    return false;
}

// The handling decodes a line that starts with "M" whatever else it holds;
// a clean line of exactly 60 characters after it is whole groups and
// nothing more (no checksum, no doubled dot, no glued line), which is all
// the decoder then does.
bool CExtractor::DecodeUURunLine(const CBufFile::CLineView& view) {
    if (DataLength(view) != kFullUULength || view.text[0] != 'M') return false;
    const auto* s = reinterpret_cast<const uint8_t*>(view.text);
    uint8_t* room = m_pOutput->PutRoom(CDecodedBytes::kCapacity + kKernelSlack);
    uint32_t binary = 0;
    if (SixBitKernels().m_pUU(s + 1, kFullUUGroups, room, binary) != kFullUUGroups) return false;
    m_pOutput->PutMade(3 * kFullUUGroups, binary);
    m_nLength = kFullUULength + 1;  // the line end folded to one LF
    m_bDataWritten = true;
    return true;
}

// A line of the length of the first data line, whole groups of the
// alphabet: no pad, no boundary, no broken line to join, no "====" of
// begin-base64 data.
bool CExtractor::DecodeBase64RunLine(const CBufFile::CLineView& view) {
    const int n = DataLength(view);
    if (n != m_nExpectedLineLength || n < 4 || n % 4 != 0) return false;
    const int groups = n / 4;
    const auto* s = reinterpret_cast<const uint8_t*>(view.text);
    uint8_t* room = m_pOutput->PutRoom(CDecodedBytes::kCapacity + kKernelSlack);
    uint32_t binary = 0;
    if (SixBitKernels().m_pBase64(s, groups, room, binary) != groups) return false;
    m_pOutput->PutMade(static_cast<unsigned>(3 * groups), binary);
    m_nLength = n;
    m_bDataWritten = true;
    m_bBase64EndedShort = n < m_nExpectedLineLength || n < 60;
    return true;
}

// Every line of yEnc data that is no keyword line goes to the decoder as
// it stands; a result other than 0 only leaves m_bDataWritten alone.
bool CExtractor::DecodeYencRunLine(const CBufFile::CLineView& view) {
    const int n = DataLength(view);
    if (n < 0 || (view.text[0] == '=' && view.text[1] == 'y')) return false;
    const int result =
        DecodeYencLine(view.text, static_cast<size_t>(n), m_pOutput.get(), &m_yenc,
                       m_pPart->Declared().nLineLength, false, m_options.bStrictYenc);
    if (result == 0) m_bDataWritten = true;
    m_nLength = n;
    return true;
}
