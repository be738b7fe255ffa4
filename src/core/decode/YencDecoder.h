#pragma once
// The yEnc line decoder: each output byte b travels as (b + 42) mod 256, and
// NUL, LF, CR and "=" (and optionally others) as "=" followed by
// (character + 64) mod 256. Two sets of rules:
//  - strict: "=" always takes the next character, and with a declared line
//    length (line= of the header) no more than that many characters are read;
//  - tolerant: "=" only marks the next character, which may even be the first
//    of the next line, and lines may be of any length.
// The decoder keeps the CRC-32 of the current part and of the whole file.
// The kernels that decode a line's characters, and their choice, are in
// YencKernels.h.

#include <cstddef>
#include <cstdint>
#include <vector>

class CBufFile;

// Result bits of DecodeYencLine (strict rules only); 0 is a clean line.
enum YencLineResult : int {
    YENC_LINE_ESCAPE_AT_END = 1,  // the line ends right after an escape character
    YENC_LINE_LEFT_OVER = 4,      // characters were left when the line= budget ran out
};

// The state that lives across the lines of one output file: the CRC of the
// current part, the CRC of the file, and the pending escape of tolerant mode.
// Decoded bytes are gathered into blocks of 16 KB before their CRC is taken,
// so that the CRC runs at full speed instead of once per short line.
class CYencState {
  public:
    CYencState();

    // Starts the part CRC afresh (and clears the pending escape); the bytes
    // so far stay in the file CRC.
    void ResetPartCrc();
    // Starts the file CRC afresh (and clears the pending escape); the part CRC
    // keeps what it holds.
    void ResetFileCrc();
    // Forgets the bytes of the current part in both CRCs (and clears the
    // pending escape): a duplicate part replaces them in the file, so the
    // file CRC must not hold them.
    void DiscardPart();

    // The finished CRC-32 values (the complement of the running registers).
    uint32_t PartCrc() const;
    uint32_t FileCrc() const;
    // Decoded bytes since the part CRC was reset.
    int64_t PartBytes() const { return m_llPartBytes; }

    // Adds decoded bytes to both CRCs.
    void AddDecoded(const uint8_t* data, size_t n);

    // Room for n decoded bytes at the end of the current CRC block; the bytes
    // placed there count once Commit is called with how many they are.
    uint8_t* DecodeRoom(size_t n);
    void Commit(size_t n);

    bool m_bPendingEscape = false;

  private:
    // Takes the CRC of the gathered block into the segment.
    void FlushBlock() const;

    // Both CRCs are "what came before the current segment" joined with the
    // segment, the bytes since the last reset of either; a reset folds the
    // segment into the other CRC. CRC work is deferred, hence mutable.
    mutable std::vector<uint8_t> m_vecBlock;
    mutable size_t m_nBlockUsed = 0;
    mutable uint32_t m_nSegmentCrc = 0;
    mutable int64_t m_llSegmentBytes = 0;
    uint32_t m_nPartBefore = 0;
    uint32_t m_nFileBefore = 0;
    int64_t m_llPartBytes = 0;
};

// Decodes the characters of one line (its line feed already removed) into
// out, which must have room for length bytes. The line also ends at a CR, an
// LF or a NUL byte. lineLength > 0 is the strict character budget. Sets
// *written and, when asked, *binaryBytes (how many of the bytes the output
// file counts as binary); returns the YencLineResult bits.
int DecodeYencChars(const char* line, size_t length, uint8_t* out, size_t* written,
                    bool* pendingEscape, int lineLength, bool strict,
                    uint32_t* binaryBytes = nullptr);

// Decodes one data line into output and both CRCs of state. In raw mode the
// line is written unchanged with "\r\n" instead, and the CRCs still advance.
// Returns -1 when line, output or state is missing, else the YencLineResult bits.
int DecodeYencLine(const char* line, size_t length, CBufFile* output, CYencState* state,
                   int lineLength, bool raw, bool strict);
