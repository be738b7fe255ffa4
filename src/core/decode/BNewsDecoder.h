#pragma once
// The BNews line decoder: 40 bytes packed into 41 characters, each a
// base-224 digit (character - 32), least significant digit first. Groups run
// across line ends, so the decoder keeps its state for the whole part.

#include <cstdint>

#include "core/LineResults.h"

class CBufFile;

struct BNewsState {
    static constexpr int kGroupChars = 41;
    static constexpr int kGroupBytes = 40;

    uint8_t m_byGroup[kGroupChars] = {};
    int m_nCollected = 0;     // characters of the current group so far, 0 to 41
    int32_t m_nExpected = 0;  // output bytes still expected
};

// The 40 bytes of a group of 41 characters (each at least 0x20): the low 320
// bits of the group's number, least significant byte first.
void BNewsGroupToBytes(const uint8_t* group, uint8_t* bytes);

// Forgets the current group and expects no bytes.
void ResetBNewsState(BNewsState& state);

// Decodes one BNews line (zero-terminated, ending in at most one line feed)
// into output and returns the result flags: LINE_SHORT and LINE_LONG for a
// line of other than 246 characters, or LINE_CONTINUES alone when the line
// ends inside a group. In raw mode the line is copied without its line ends,
// followed by "\r\n".
int DecodeBNewsLine(char* line, CBufFile* output, BNewsState& state, bool raw);
