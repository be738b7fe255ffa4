#include "core/decode/YencChecks.h"

#include "core/catalogue/FInfo.h"
#include "core/decode/YencDecoder.h"

CYencPartFacts MakeYencPartFacts(const CFInfo& part, std::string_view endLine, int64_t written) {
    CYencPartFacts f;
    f.m_llWritten = written;
    f.m_nPartSize = part.m_nPartSize;
    f.m_nYencPart = part.m_nYencPart;
    f.m_nYencTotal = part.m_nYencTotal;
    f.m_nRecordedCrc = part.m_nCrc32;
    f.m_end = ParseYencEnd(endLine);
    return f;
}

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
    return part >= 2 && part == expectedCount;
}

int YencFaultMessage(int fault) {
    switch (fault) {
        case YENC_FAULT_SIZE:
            return kMsgYencSize;
        case YENC_FAULT_FILE_CRC:
            return kMsgYencFileCrc;
        case YENC_FAULT_PART_CRC:
            return kMsgYencPartCrc;
        default:
            return 0;
    }
}
