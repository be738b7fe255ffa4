#pragma once
// The yEnc line decoder: each output byte b travels as (b + 42) mod 256, and
// NUL, LF, CR and "=" (and optionally others) as "=" followed by
// (character + 64) mod 256. Two sets of rules:
//  - strict: "=" always takes the next character, and with a declared line
//    length (line= of the header) no more than that many characters are read;
//  - tolerant: "=" only marks the next character, which may even be the first
//    of the next line, and lines may be of any length.
// The decoder keeps the CRC-32 of the current part and of the whole file.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CBufFile;

// Result bits of DecodeYencLine (strict rules only); 0 is a clean line.
enum YencLineResult : int {
    YENC_LINE_ESCAPE_AT_END = 1,  // the line ends right after an escape character
    YENC_LINE_LEFT_OVER = 4,      // characters were left when the line= budget ran out
};

// The state that lives across the lines of one output file: the CRC of the
// current part, the CRC of the file, and the pending escape of tolerant mode.
class CYencState {
  public:
    // Starts the part CRC afresh (and clears the pending escape); the bytes
    // so far stay in the file CRC.
    void ResetPartCrc();
    // Starts the file CRC afresh (and clears the pending escape); the part CRC
    // keeps what it holds.
    void ResetFileCrc();

    // The finished CRC-32 values (the complement of the running registers).
    uint32_t PartCrc() const;
    uint32_t FileCrc() const;
    // Decoded bytes since the part CRC was reset.
    int64_t PartBytes() const { return m_llPartBytes; }

    // Adds decoded bytes to both CRCs: one CRC pass over the block, joined to
    // the part and file values only when they are asked for.
    void AddDecoded(const uint8_t* data, size_t n);

    bool m_bPendingEscape = false;
    // Scratch room for one decoded line, reused from line to line.
    std::vector<uint8_t> m_vecScratch;

  private:
    // Both CRCs are "what came before the current segment" joined with the
    // segment, the bytes since the last reset of either; a reset folds the
    // segment into the other CRC.
    uint32_t m_nPartBefore = 0;
    uint32_t m_nFileBefore = 0;
    uint32_t m_nSegmentCrc = 0;
    int64_t m_llSegmentBytes = 0;
    int64_t m_llPartBytes = 0;
};

// Decodes the characters of one line (its line feed already removed) into
// out, which must have room for length bytes. The line also ends at a CR, an
// LF or a NUL byte. lineLength > 0 is the strict character budget. Sets
// *written; returns the YencLineResult bits.
int DecodeYencChars(const char* line, size_t length, uint8_t* out, size_t* written,
                    bool* pendingEscape, int lineLength, bool strict);

// Decodes one data line into output and both CRCs of state. In raw mode the
// line is written unchanged with "\r\n" instead, and the CRCs still advance.
// Returns -1 when line, output or state is missing, else the YencLineResult bits.
int DecodeYencLine(const char* line, size_t length, CBufFile* output, CYencState* state,
                   int lineLength, bool raw, bool strict);

// The run kernel (bytes minus 42 up to the first "=", CR, LF or NUL) comes in
// a scalar and an SSE2 form; "auto" picks the fastest built in. Returns false
// for an unknown name or one not built in.
bool ForceYencKernel(std::string_view name);
std::string_view ActiveYencKernel();
