#include "core/decode/DecodedBytes.h"

#include "core/io/BufFile.h"

namespace {

unsigned SumBytes(const uint8_t* bytes, int count) {
    unsigned sum = 0;
    for (int i = 0; i < count; ++i) sum += bytes[i];
    return sum;
}

}  // namespace

unsigned CDecodedBytes::Sum64() const {
    return (m_nSpilledSum + SumBytes(m_byBytes, m_nCount)) & 63;
}

void CDecodedBytes::Flush() {
    if (m_nCount > 0 && m_pOutput) m_pOutput->PutBytes(m_byBytes, static_cast<unsigned>(m_nCount));
    m_nCount = 0;
}

// Only lines far longer than any encoder writes fill the array; the sum of
// what leaves early is kept for the checksum test at the end of the line.
void CDecodedBytes::Spill() {
    m_nSpilledSum += SumBytes(m_byBytes, m_nCount);
    Flush();
}

void WriteRawLine(CBufFile* output, const char* line, int length) {
    if (!output) return;
    if (length > 0) output->Write(line, static_cast<unsigned>(length));
    output->Write("\r\n", 2);
}

int LengthWithoutLineEnds(const char* line, int length) {
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
    return length;
}
