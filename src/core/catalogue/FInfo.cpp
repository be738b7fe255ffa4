/*
 * Implements the part record: ID numbering, teardown of the owned duplicate chain, copying, the
 * two tests that decide whether two records are the same part or feed the same output, number
 * swapping, length bookkeeping and the side blocks for rare texts and declared facts. A side block
 * is made only on the first non-empty write, so a record that never got one reads shared empty or
 * default values. ParseParameterValue is the MIME parameter reader the charset setter uses.
 */
#include "core/catalogue/FInfo.h"

#include <atomic>

#include "core/io/TextChars.h"

namespace {
// Parts are made by the scans of extraction threads too.
std::atomic<int> g_nLastId = 1;
}  // namespace

// The atomic pre-increment gives each caller, on any thread, a distinct value.
int CFInfo::NextId() {
    return ++g_nLastId;
}

CFInfo::CFInfo() : m_nID(NextId()) {}

// Each duplicate's link is cleared before it is deleted, so its own destructor sees an empty chain
// and this loop alone frees the rest; otherwise the remainder would be freed twice.
CFInfo::~CFInfo() {
    // Delete the chain iteratively so a long chain cannot exhaust the stack.
    CFInfo* dup = m_pNextDup;
    while (dup) {
        CFInfo* next = dup->m_pNextDup;
        dup->m_pNextDup = nullptr;
        delete dup;
        dup = next;
    }
}

// The side blocks are copied into new allocations, so the two records never share them, while the
// sender pointer is shared; m_place is not touched at all.
void CFInfo::CopyFrom(const CFInfo& o) {
    int encoding = m_nEncoding;
    uint32_t flags = m_nFlags;
    CFInfo* next = m_pNextDup;
    int id = m_nID;
    m_inputFile = o.m_inputFile;
    m_strSubject = o.m_strSubject;
    m_strFullSubject = o.m_strFullSubject;
    m_strFileName = o.m_strFileName;
    m_strOrigName = o.m_strOrigName;
    m_pSeldom = o.m_pSeldom ? std::make_unique<CSeldomTexts>(*o.m_pSeldom) : nullptr;
    m_pDeclared = o.m_pDeclared ? std::make_unique<CDeclaredFacts>(*o.m_pDeclared) : nullptr;
    m_pSender = o.m_pSender;
    m_nPart = o.m_nPart;
    m_nTotal = o.m_nTotal;
    m_nGroup = o.m_nGroup;
    m_nGroupTotal = o.m_nGroupTotal;
    m_bSwapped = o.m_bSwapped;
    m_bTwoCounters = o.m_bTwoCounters;
    m_nStarts = o.m_nStarts;
    m_nEnds = o.m_nEnds;
    m_nIndent = o.m_nIndent;
    m_nStartLine = o.m_nStartLine;
    m_llStartPos = o.m_llStartPos;
    m_llEndPos = o.m_llEndPos;
    m_nEndLine = o.m_nEndLine;
    m_llByteStart = o.m_llByteStart;
    m_llLength = o.m_llLength;
    m_nDataType = o.m_nDataType;
    m_tDate = o.m_tDate;
    m_nEncoding = encoding;
    m_nFlags = flags;
    m_pNextDup = next;
    m_nID = id;
}

bool CFInfo::IsSamePart(const CFInfo& b) const {
    // Different file names still match when the original names agree and are not empty.
    if (m_strFileName != b.m_strFileName) {
        if (m_strOrigName.empty() || m_strOrigName != b.m_strOrigName) return false;
    } else if (m_strSubject.empty() && b.m_strSubject.empty() && m_strOrigName != b.m_strOrigName) {
        return false;
    }
    if (m_nPart != b.m_nPart || m_nTotal != b.m_nTotal || m_nStarts != b.m_nStarts ||
        m_nEnds != b.m_nEnds || m_nDataType != b.m_nDataType)
        return false;
    // Subjects decide, case-insensitively, only when both records have one; otherwise the partial
    // ids decide, and two records without one compare equal here.
    if (!m_strSubject.empty() && !b.m_strSubject.empty())
        return EqualNoCase(m_strSubject, b.m_strSubject);
    return PartialId() == b.PartialId();
}

bool CFInfo::IsSameOutput(const CFInfo& b) const {
    if (m_strOrigName != b.m_strOrigName) return false;
    // A total of 0 or -1 counts as unknown and agrees with any total.
    if (m_nTotal > 0 && b.m_nTotal > 0 && m_nTotal != b.m_nTotal) return false;
    return m_nEncoding == b.m_nEncoding;
}

// Calling it twice restores the numbers; m_bSwapped records which way they stand.
void CFInfo::SwapNumbers() {
    std::swap(m_nPart, m_nGroup);
    std::swap(m_nTotal, m_nGroupTotal);
    m_bSwapped = !m_bSwapped;
}

// A byte start of -1 means none was recorded and the call fails; start 100 and position 250 give
// length 150, and a position before the start gives 0.
bool CFInfo::SetOutputEnd(int64_t position) {
    if (m_llByteStart == -1) return false;
    m_llLength = position >= m_llByteStart ? position - m_llByteStart : 0;
    return true;
}

bool CFInfo::IsUtf7() const {
    return EqualNoCase(Charset(), "utf-7");
}

void CFInfo::SetCharsetFromText(const char* text) {
    std::string charset;
    ParseParameterValue(text, charset, false);
    // The charset is cut to its first 511 characters.
    if (charset.size() > 511) charset.resize(511);
    SetCharset(charset);
}

// Without the side block both getters return the one shared empty text.
const std::string& CFInfo::PartialId() const {
    return m_pSeldom ? m_pSeldom->strPartialId : SharedText({});
}

const std::string& CFInfo::Charset() const {
    return m_pSeldom ? m_pSeldom->strCharset : SharedText({});
}

// An empty value never creates the block, but clears the field when the block already exists.
void CFInfo::SetPartialId(std::string_view id) {
    if (!id.empty() || m_pSeldom) SeldomTexts().strPartialId = id;
}

void CFInfo::SetCharset(std::string_view charset) {
    if (!charset.empty() || m_pSeldom) SeldomTexts().strCharset = charset;
}

CFInfo::CSeldomTexts& CFInfo::SeldomTexts() {
    if (!m_pSeldom) m_pSeldom = std::make_unique<CSeldomTexts>();
    return *m_pSeldom;
}

const CDeclaredFacts& CFInfo::Declared() const {
    static const CDeclaredFacts none;
    return m_pDeclared ? *m_pDeclared : none;
}

CDeclaredFacts& CFInfo::EditDeclared() {
    if (!m_pDeclared) m_pDeclared = std::make_unique<CDeclaredFacts>();
    return *m_pDeclared;
}

// A loser that heads its own chain brings it along, since only the tail's link is written.
void CFInfo::AppendDuplicate(CFInfo* loser) {
    CFInfo* tail = this;
    while (tail->m_pNextDup) tail = tail->m_pNextDup;
    tail->m_pNextDup = loser;
}

// Examples: quoted "a b" gives a b and 1; "abc without the closing quote gives abc and -1;
// unquoted utf-8 rest gives utf-8. The line feed and semicolon stops apply inside quotes too, and
// a quoted value cut by them returns -1.
int ParseParameterValue(const char* text, std::string& value, bool stopAtSemicolon) {
    value.clear();
    const char* p = text;
    bool quoted = *p == '"';
    if (quoted) ++p;
    const char* start = p;
    while (*p && *p != '\n' && !(stopAtSemicolon && *p == ';')) {
        if (quoted ? *p == '"' : std::isspace(static_cast<unsigned char>(*p)) != 0) break;
        ++p;
    }
    value.assign(start, static_cast<size_t>(p - start));
    return quoted && *p != '"' ? -1 : 1;
}
