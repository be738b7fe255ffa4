#pragma once
// The bytes one line decodes to, made in place in the output file's write
// buffer (see CBufFile::PutRoom) and counted there as single bytes would be.
// Without an output file they go to a small array of their own and are only
// summed, which is what a dry run needs.

#include <cstdint>

#include "core/decode/SixBitKernels.h"

class CBufFile;

class CDecodedBytes {
  public:
    // Bytes taken before more room is asked for; a line of 511 characters
    // never decodes to more.
    static constexpr int kCapacity = 512;

    explicit CDecodedBytes(CBufFile* output);
    CDecodedBytes(const CDecodedBytes&) = delete;
    CDecodedBytes& operator=(const CDecodedBytes&) = delete;

    // Room for count (at most kCapacity) more bytes, and kKernelSlack bytes
    // past them that a group kernel may overwrite.
    uint8_t* Room(int count) {
        if (m_nCount + count > kCapacity) Spill();
        return m_pBytes + m_nCount;
    }
    // Takes count bytes made in the room, binary of them binary.
    void Advance(int count, uint32_t binary) {
        m_nCount += count;
        m_nBinary += binary;
    }
    void Put(uint8_t byte);

    // The sum of every byte taken so far, modulo 64 (the UU and XX byte sum).
    unsigned Sum64() const;
    // Hands the bytes to the output file. Nothing may be taken afterwards.
    void Flush();

  private:
    void Acquire();
    void Spill();

    CBufFile* m_pOutput;
    uint8_t* m_pBytes = nullptr;
    int m_nCount = 0;
    uint32_t m_nBinary = 0;
    unsigned m_nSpilledSum = 0;
    uint8_t m_byOwn[kCapacity + kKernelSlack];
};

// Copies a line in raw mode: its bytes, then "\r\n". Raw copies are written
// as blocks and so are not counted as decoded bytes.
void WriteRawLine(CBufFile* output, const char* line, int length);
