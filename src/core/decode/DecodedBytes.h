#pragma once
// The bytes one line decodes to, gathered in a small array and handed to the
// output file in one block (counted like single bytes, see
// CBufFile::PutBytes). Without an output file the bytes are only summed, which
// is what a dry run needs.

#include <cstdint>

class CBufFile;

class CDecodedBytes {
  public:
    static constexpr int kCapacity = 512;

    explicit CDecodedBytes(CBufFile* output) : m_pOutput(output) {}
    CDecodedBytes(const CDecodedBytes&) = delete;
    CDecodedBytes& operator=(const CDecodedBytes&) = delete;

    // Room for count (at most 4) more bytes; one byte past them may be
    // scribbled on, so that a group can be stored with one 32-bit write.
    uint8_t* Room(int count) {
        if (m_nCount + count > kCapacity) Spill();
        return m_byBytes + m_nCount;
    }
    void Advance(int count) { m_nCount += count; }
    void Put(uint8_t byte) {
        if (m_nCount >= kCapacity) Spill();
        m_byBytes[m_nCount++] = byte;
    }

    // The sum of every byte taken so far, modulo 64 (the UU and XX byte sum).
    unsigned Sum64() const;
    // Hands what is held to the output file.
    void Flush();

  private:
    void Spill();

    CBufFile* m_pOutput;
    int m_nCount = 0;
    unsigned m_nSpilledSum = 0;
    uint8_t m_byBytes[kCapacity + 4];
};

// Copies a line in raw mode: its bytes, then "\r\n". Raw copies are written
// as blocks and so are not counted as decoded bytes.
void WriteRawLine(CBufFile* output, const char* line, int length);

// The length of a line without its trailing carriage returns and line feeds.
int LengthWithoutLineEnds(const char* line, int length);
