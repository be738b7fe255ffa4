/*
 * Checks a yEnc part at its trailer: strict rules test the written size, then the file CRC when
 * the trailer closes the file or else the part CRC; tolerant rules test only the part CRC.
 * YencFaultMessage maps each single fault bit to its message.
 */
#include "core/decode/YencChecks.h"

#include "core/MessageIds.h"
#include "core/decode/YencDecoder.h"

bool ClosesYencFile(const CYencPartFacts& facts) {
    return facts.m_end.m_bHasCrc32 && facts.m_nYencTotal != -1 &&
           facts.m_nYencPart == facts.m_nYencTotal;
}

int CheckYencPartStrict(const CYencPartFacts& facts, const CYencState& state) {
    int faults = 0;
    if (facts.m_llWritten != facts.m_nPartSize) faults |= YENC_FAULT_SIZE;
    if (ClosesYencFile(facts)) {
        if (facts.m_end.m_nCrc32 != state.FileCrc()) faults |= YENC_FAULT_FILE_CRC;
    } else if (facts.m_nRecordedCrc != state.PartCrc()) {
        faults |= YENC_FAULT_PART_CRC;
    }
    return faults;
}

int CheckYencPartTolerant(const CYencPartFacts& facts, const CYencState& state) {
    if (facts.m_nRecordedCrc == 1) return 0;
    return facts.m_nRecordedCrc != state.PartCrc() ? YENC_FAULT_PART_CRC : 0;
}

bool IsLastYencPart(int part, int total, int expectedCount) {
    if (total != -1) return total == part;
    // Part 1 never counts as last here: part 1 of expected count 1 gives false, part 3 of 3 gives
    // true.
    return part >= 2 && part == expectedCount;
}

int YencFaultMessage(int fault) {
    switch (fault) {
        case YENC_FAULT_SIZE:
            return MSG_YENC_SIZE;
        case YENC_FAULT_FILE_CRC:
            return MSG_YENC_FILE_CRC;
        case YENC_FAULT_PART_CRC:
            return MSG_YENC_PART_CRC;
        default:
            return 0;
    }
}
