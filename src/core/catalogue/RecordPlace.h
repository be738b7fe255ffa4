#pragma once
// Where the catalogue's index has filed a record (see CCatalogueIndex). Every
// record carries its own place, so finding it costs no lookup and the index
// keeps no entry per record for it.

#include <cstdint>

class CFInfo;
class CSortInfo;
struct CInputRecords;

struct CRecordPlace {
    CSortInfo* pNode = nullptr;
    CFInfo* pHead = nullptr;          // the node's part whose chain holds it, or itself
    CInputRecords* pInput = nullptr;  // the records of its input file; null while not filed
    // For node parts: the output name indexed, as the index's own key
    // (CKeyedNodes::KeyText reads it).
    const char* pFileName = nullptr;
    int64_t llStart = 0;
};
