#include "core/extract/YencPartFacts.h"

#include "core/catalogue/FInfo.h"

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
