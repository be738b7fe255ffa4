/*
 * Gathers decoded yEnc bytes into a block inside CYencState and hashes that block into one segment
 * CRC, shared by the part and file CRCs, only when it fills or a CRC is read or reset; each reset
 * folds the segment into the other CRC's earlier value. DecodeYencLine decodes through the active
 * kernel straight into the block, then writes and commits.
 */
#include "core/decode/YencDecoder.h"

#include <algorithm>

#include "core/decode/Crc32.h"
#include "core/decode/YencKernels.h"
#include "core/io/BufFile.h"

namespace {

constexpr size_t kCrcBlock = 16384;

}  // namespace

CYencState::CYencState() : m_vecBlock(kCrcBlock) {}

void CYencState::FlushBlock() const {
    if (m_nBlockUsed == 0) return;
    m_nSegmentCrc = Crc32Update(m_nSegmentCrc, m_vecBlock.data(), m_nBlockUsed);
    m_llSegmentBytes += static_cast<int64_t>(m_nBlockUsed);
    m_nBlockUsed = 0;
}

void CYencState::ResetPartCrc() {
    FlushBlock();
    // The segment moves into the file CRC's earlier value and the part starts empty, so the bytes
    // that follow form the new segment.
    m_nFileBefore = Crc32Combine(m_nFileBefore, m_nSegmentCrc, m_llSegmentBytes);
    m_nPartBefore = 0;
    m_nSegmentCrc = 0;
    m_llSegmentBytes = 0;
    m_llPartBytes = 0;
    m_bPendingEscape = false;
}

void CYencState::ResetFileCrc() {
    FlushBlock();
    m_nPartBefore = Crc32Combine(m_nPartBefore, m_nSegmentCrc, m_llSegmentBytes);
    m_nFileBefore = 0;
    m_nSegmentCrc = 0;
    m_llSegmentBytes = 0;
    m_bPendingEscape = false;
}

void CYencState::DiscardPart() {
    // The segment holds the bytes since the part began (or since the file
    // CRC was reset within it, the earlier ones never reached the file
    // CRC): without it the file CRC is what it was before the part.
    m_nBlockUsed = 0;
    // The gathered block is dropped without being hashed, and m_nFileBefore is left as it stands.
    m_nSegmentCrc = 0;
    m_llSegmentBytes = 0;
    m_nPartBefore = 0;
    m_llPartBytes = 0;
    m_bPendingEscape = false;
}

uint32_t CYencState::PartCrc() const {
    FlushBlock();
    return Crc32Combine(m_nPartBefore, m_nSegmentCrc, m_llSegmentBytes);
}

uint32_t CYencState::FileCrc() const {
    FlushBlock();
    return Crc32Combine(m_nFileBefore, m_nSegmentCrc, m_llSegmentBytes);
}

uint8_t* CYencState::DecodeRoom(size_t n) {
    if (m_nBlockUsed + n > m_vecBlock.size()) {
        FlushBlock();
        // Growing the block may move it, so a pointer from an earlier DecodeRoom call must not be
        // used after this one.
        if (n > m_vecBlock.size()) m_vecBlock.resize(n);
    }
    return m_vecBlock.data() + m_nBlockUsed;
}

void CYencState::Commit(size_t n) {
    m_nBlockUsed += n;
    m_llPartBytes += static_cast<int64_t>(n);
}

void CYencState::AddDecoded(const uint8_t* data, size_t n) {
    // Inputs larger than a block are hashed straight from data rather than copied.
    if (n > kCrcBlock) {
        FlushBlock();
        m_nSegmentCrc = Crc32Update(m_nSegmentCrc, data, n);
        m_llSegmentBytes += static_cast<int64_t>(n);
        m_llPartBytes += static_cast<int64_t>(n);
        return;
    }
    std::copy(data, data + n, DecodeRoom(n));
    Commit(n);
}

int DecodeYencChars(const char* line, size_t length, uint8_t* out, size_t* written,
                    bool* pendingEscape, int lineLength, bool strict, uint32_t* binaryBytes) {
    CLineOut res;
    const int result = g_yencKernelChooser.Active()(reinterpret_cast<const uint8_t*>(line), length,
                                                    out, res, pendingEscape, lineLength, strict);
    *written = res.m_nWritten;
    // The kernel counted binary bytes among its first m_nCounted outputs; the output file counts
    // the rest.
    if (binaryBytes)
        *binaryBytes = res.m_nBinary + CBufFile::CountBinaryBytes(out + res.m_nCounted,
                                                                  res.m_nWritten - res.m_nCounted);
    return result;
}

int DecodeYencLine(const char* line, size_t length, CBufFile* output, CYencState* state,
                   int lineLength, bool raw, bool strict) {
    if (!line || !output || !state) return -1;
    if (raw) {
        output->Write(line, static_cast<unsigned>(length));
        output->Write("\r\n", 2);
    }
    // Decoded bytes never outnumber the line's characters, so length bytes of room suffice; the
    // bytes land in the CRC block and are written from there.
    uint8_t* room = state->DecodeRoom(length);
    size_t written = 0;
    uint32_t binary = 0;
    const int result = DecodeYencChars(line, length, room, &written, &state->m_bPendingEscape,
                                       lineLength, strict, raw ? nullptr : &binary);
    if (!raw && written > 0) output->PutChars(room, static_cast<unsigned>(written), binary);
    // Committed in raw mode too, so both CRCs cover the decoded bytes even though the output got
    // the line unchanged.
    state->Commit(written);
    return result;
}
