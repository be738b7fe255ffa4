/*
 * Gathers the header lines of a sender's picture and, at the part's last line, writes the picture:
 * an X-Face value decompressed into a bitmap, or a Face value decoded from Base64. HandleXFaceLine
 * and HandleFaceLine share one template, which either copies each line unchanged in raw mode or
 * passes it to the accumulator. At the last line the template empties the accumulator and marks
 * the state Complete. Each accumulator keeps its gathered text between calls, so a part's lines
 * must arrive in order, ending with the one flagged last.
 */
#include "core/extract/FaceLines.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/decode/Base64Text.h"
#include "core/io/BufFile.h"
#include "core/io/TextChars.h"

namespace {

// A negative length means the line ends at its NUL, so it is measured.
int LineLength(const char* line, int length) {
    return length >= 0 ? length : static_cast<int>(std::strlen(line));
}

// Raw mode keeps the header lines for a later decoding.
int CopyRawLine(const char* line, int n, bool isLast, CBufFile* output) {
    if (!output) return 0;
    if (n > 0) output->Write(line, static_cast<unsigned>(n));
    if (isLast) output->Write("\r\n", 2);
    // The count includes the line end added after the last line: a last line of 10 bytes counts
    // 12.
    return n + (isLast ? 2 : 0);
}

// What both handlings do with a line before the picture is complete: a raw
// copy, or the accumulator's part, whose outcome decoded fills in.
template <typename Accumulator, typename Decoded>
CLineOutcome HandleImageLine(EDecodeState& state, Accumulator& accumulator, const char* line,
                             int length, bool isLast, bool raw, CBufFile* output, Decoded decoded) {
    CLineOutcome outcome;
    // Once Complete, or with no line, an empty outcome is returned, so later lines of the part
    // change nothing.
    if (state == EDecodeState::Complete || !line) return outcome;
    if (raw) {
        outcome.m_nBytes = CopyRawLine(line, LineLength(line, length), isLast, output);
        // In raw mode data counts as written whenever there is an output, even for an empty line.
        outcome.m_bDataWritten = output != nullptr;
    } else {
        outcome.m_nResult = accumulator.AddLine(line, length, output, isLast);
        decoded(outcome);
    }
    if (isLast) {
        // Reset also clears the X-Face continuation flag, so the next face strips its own "X-Face:
        // " prefix.
        accumulator.Reset();
        state = EDecodeState::Complete;
        outcome.m_bStop = true;
        outcome.m_bFinishOutput = true;
    }
    return outcome;
}

}  // namespace

int CXFaceAccumulator::AddLine(const char* line, int length, CBufFile* output, bool isLast) {
    if (!line) line = "";
    int n = LineLength(line, length);
    // Only a line that starts a new header clears the value and may carry the 8-character prefix.
    if (!m_bContinuing) {
        m_strValue.clear();
        if (StartsWithNoCase(std::string_view(line, n), "X-Face: ")) {
            line += 8;
            n -= 8;
        }
    }
    m_bContinuing = !isLast;
    // One character past the limit is kept, so that the value is known to be
    // too long without growing further.
    for (int i = 0; i < n && m_strValue.size() <= kMaxXFaceValue; ++i)
        if (IsXFaceCharacter(line[i])) m_strValue.push_back(line[i]);
    if (!isLast) return XFACE_OK;
    // On failure nothing is written; the gathered value stays until Reset.
    if (!output || !DecompressXFace(m_strValue, m_aFace)) return XFACE_FAILED;
    const auto bmp = MakeFaceBitmap(m_aFace);
    output->Write(bmp.data(), static_cast<unsigned>(bmp.size()));
    return XFACE_OK;
}

void CXFaceAccumulator::Reset() {
    m_strValue.clear();
    m_bContinuing = false;
}

int CFaceAccumulator::AddLine(const char* line, int length, CBufFile* output, bool isLast) {
    if (!line) line = "";
    int n = LineLength(line, length);
    int start = 0;
    while (start < n && IsWhiteSpace(line[start])) ++start;
    if (StartsWithNoCase(std::string_view(line + start, n - start), "Face: ")) start += 6;
    while (n > start && line[n - 1] == '\n') --n;
    // The room only shrinks, so the text never exceeds kMaxFaceText: with 3 bytes of room, a
    // 10-byte line adds 3 and later lines add nothing.
    const size_t room = kMaxFaceText - m_strText.size();
    m_strText.append(line + start, std::min(static_cast<size_t>(n - start), room));
    if (!isLast || m_strText.empty()) return 0;

    const int size = static_cast<int>(m_strText.size());
    // A buffer as long as the text suffices, since Base64 decodes to fewer bytes than its text.
    std::vector<uint8_t> bytes(m_strText.size());
    const int decoded = DecodeBase64Text(m_strText.data(), bytes.data(), size, size, false);
    if (decoded <= 0 || !output) return 0;
    output->Write(bytes.data(), static_cast<unsigned>(decoded));
    return decoded;
}

void CFaceAccumulator::Reset() {
    m_strText.clear();
}

CLineOutcome HandleXFaceLine(EDecodeState& state, CXFaceAccumulator& accumulator, const char* line,
                             int length, bool isLast, bool raw, CBufFile* output) {
    return HandleImageLine(state, accumulator, line, length, isLast, raw, output,
                           [isLast](CLineOutcome& outcome) {
                               // XFACE_OK before the last line only means more lines are awaited;
                               // only the last line's success wrote the fixed-size bitmap.
                               if (isLast && outcome.m_nResult == XFACE_OK) {
                                   outcome.m_nBytes = kFaceBitmapSize;
                                   outcome.m_bDataWritten = true;
                               }
                           });
}

CLineOutcome HandleFaceLine(EDecodeState& state, CFaceAccumulator& accumulator, const char* line,
                            int length, bool isLast, bool raw, CBufFile* output) {
    return HandleImageLine(state, accumulator, line, length, isLast, raw, output,
                           [](CLineOutcome& outcome) {
                               // The Face result is the byte count itself, so 0 (nothing decoded,
                               // or no output) means no data written.
                               outcome.m_nBytes = outcome.m_nResult;
                               outcome.m_bDataWritten = outcome.m_nResult > 0;
                           });
}
