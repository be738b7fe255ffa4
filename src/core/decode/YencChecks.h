#pragma once
// The checks at the "=yend" line of a yEnc part and the log texts that
// report them. Strict rules compare the part's size and either the file CRC
// (at the last part, when the trailer carries " crc32=") or the part CRC;
// tolerant rules compare only the part CRC. The caller logs the texts as
// decoding-error lines, size before CRC, and may switch to a duplicate part.

#include <cstdint>
#include <string_view>

#include "core/decode/YencKeywords.h"

class CYencState;

// Faults found by the checks (a bit set; 0 means the part is sound).
enum YencFault : int {
    YENC_FAULT_SIZE = 1,      // message 320
    YENC_FAULT_FILE_CRC = 2,  // message 321
    YENC_FAULT_PART_CRC = 4,  // message 319
};

// Everything the checks look at for one part.
struct CYencPartFacts {
    int64_t m_llWritten = 0;      // output position - the part's output offset
    int m_nPartSize = 0;          // size= of the trailer as recorded, 0 when not given
    int m_nYencPart = -1;         // part= of the yEnc lines, -1 when not given
    int m_nYencTotal = -1;        // total= of the header, -1 when not given
    uint32_t m_nRecordedCrc = 0;  // pcrc32=, else crc32=, else 0
    CYencEnd m_end;               // the "=yend" line being handled
};

// True when the trailer closes the whole file: it carries " crc32=" and the
// part's part= equals its total= (given). The handling then ends the file.
bool ClosesYencFile(const CYencPartFacts& facts);

int CheckYencPartStrict(const CYencPartFacts& facts, const CYencState& state);
// Only the part CRC; a recorded CRC of 1 is never compared.
int CheckYencPartTolerant(const CYencPartFacts& facts, const CYencState& state);

// The part is the last of its file: its message total is known and equals its
// number, or without a total its number is 2 or more and equals the expected
// count of its output file.
bool IsLastYencPart(int part, int total, int expectedCount);

// The message number of one fault bit (0 for anything else).
int YencFaultMessage(int fault);
