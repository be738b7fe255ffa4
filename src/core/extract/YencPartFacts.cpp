/*
 * Gathers into one record the sizes, part numbers and CRC that the catalogue declares for a part,
 * the parsed "=yend" line and the count of bytes written for it.
 */
#include "core/extract/YencPartFacts.h"

#include "core/catalogue/FInfo.h"

CYencPartFacts MakeYencPartFacts(const CFInfo& part, std::string_view endLine, int64_t written) {
    CYencPartFacts f;
    f.m_llWritten = written;
    f.m_nPartSize = part.Declared().nPartSize;
    f.m_nYencPart = part.Declared().nYencPart;
    f.m_nYencTotal = part.Declared().nYencTotal;
    f.m_nRecordedCrc = part.Declared().nCrc32;
    f.m_end = ParseYencEnd(endLine);
    return f;
}
