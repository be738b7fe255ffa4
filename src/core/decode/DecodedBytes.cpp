#include "core/decode/DecodedBytes.h"

#include "core/io/BufFile.h"
#include "core/io/TextChars.h"

namespace {

unsigned SumBytes(const uint8_t* bytes, int count) {
    unsigned sum = 0;
    for (int i = 0; i < count; ++i) sum += bytes[i];
    return sum;
}

}  // namespace

CDecodedBytes::CDecodedBytes(CBufFile* output) : m_pOutput(output) {
    Acquire();
}

void CDecodedBytes::Acquire() {
    m_pBytes = m_pOutput ? m_pOutput->PutRoom(kCapacity + kKernelSlack) : m_byOwn;
}

void CDecodedBytes::Put(uint8_t byte) {
    if (m_nCount >= kCapacity) Spill();
    m_pBytes[m_nCount++] = byte;
    m_nBinary += CBufFile::IsBinaryByte(byte);
}

unsigned CDecodedBytes::Sum64() const {
    return (m_nSpilledSum + SumBytes(m_pBytes, m_nCount)) & 63;
}

void CDecodedBytes::Flush() {
    if (m_pOutput) m_pOutput->PutMade(static_cast<unsigned>(m_nCount), m_nBinary);
    m_nCount = 0;
    m_nBinary = 0;
}

// Only lines far longer than any encoder writes fill the room; the sum of
// what leaves early is kept for the checksum test at the end of the line.
void CDecodedBytes::Spill() {
    m_nSpilledSum += SumBytes(m_pBytes, m_nCount);
    Flush();
    Acquire();
}

void WriteRawLine(CBufFile* output, const char* line, int length) {
    if (!output) return;
    if (length > 0) output->Write(line, static_cast<unsigned>(length));
    output->Write("\r\n", 2);
}
