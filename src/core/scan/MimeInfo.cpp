/*
 * Holds what a message's headers have said while the scanner reads it. The parameter setters parse
 * the text after "=" with ParseParameterValue and then decode encoded words. IsBoundaryLine tests
 * body lines against the stored boundary, and FillPartFromMime copies the context into a new part
 * record.
 */
#include "core/scan/MimeInfo.h"

#include <cstring>

#include "core/catalogue/FInfo.h"
#include "core/catalogue/FileTypes.h"
#include "core/scan/EncodedWords.h"
#include "core/scan/NameCharset.h"

void CMimeInfo::Reset() {
    m_strPartialId.clear();
    m_strFileName.clear();
    m_strBoundary.clear();
    m_strSubject.clear();
    m_strFullSubject.clear();
    m_strCharset.clear();
    // -1 marks the counters that no header has given yet.
    m_nPart = m_nTotal = m_nGroup = m_nGroupTotal = -1;
    m_bMultipart = false;
    m_nEncoding = 0;
    m_nDataType = TYPE_UNKNOWN;
    m_llStartPos = 0;
    m_nStartLine = 0;
    m_tDate = 0;
    m_bPartial = false;
    m_bTwoCounters = false;
}

int CMimeInfo::SetFileName(const char* text) {
    int status = ParseParameterValue(text, m_strFileName);
    // Names are kept in UTF-8: encoded words from the charset they declare,
    // unlabelled names as UTF-8 or else as Windows-1252.
    if (HasEncodedWord(m_strFileName.data(), static_cast<int>(m_strFileName.size()))) {
        m_strFileName = DecodeEncodedWordsToUtf8(m_strFileName);
    } else {
        // Only the last path component of a plain name is kept.
        auto cut = m_strFileName.find_last_of("\\/");
        // Example: "C:\dir\a.jpg" and "dir/a.jpg" both keep "a.jpg"; names from encoded words keep
        // their separators.
        if (cut != std::string::npos) m_strFileName.erase(0, cut + 1);
        m_strFileName = NameToUtf8(m_strFileName);
    }
    return status;
}

void CMimeInfo::SetPartialId(const char* text) {
    ParseParameterValue(text, m_strPartialId);
    DecodeParameterWords(m_strPartialId);
}

void CMimeInfo::SetCharset(const char* text) {
    ParseParameterValue(text, m_strCharset);
    DecodeParameterWords(m_strCharset);
}

int CMimeInfo::SetBoundary(const char* text) {
    int status = ParseParameterValue(text, m_strBoundary);
    DecodeParameterWords(m_strBoundary);
    return status;
}

bool CMimeInfo::IsBoundaryLine(const char* line) const {
    if (m_strBoundary.empty()) return false;
    const size_t n = m_strBoundary.size();
    // line must be zero-terminated. Its first two bytes are checked for zero before they are
    // skipped, so a shorter line is not read past its end. Any two bytes are skipped, not only
    // "--", and the match is by prefix: with boundary "xyz", both "xyz" and "--xyz--" match.
    if (std::strncmp(line, m_strBoundary.data(), n) == 0) return true;
    return line[0] && line[1] && std::strncmp(line + 2, m_strBoundary.data(), n) == 0;
}

void FillPartFromMime(CFInfo& part, const CMimeInfo& mime) {
    part.m_nDataType = mime.m_nDataType;
    part.m_nEncoding = mime.m_nEncoding;
    part.m_strSubject = mime.m_strSubject;
    part.m_strFullSubject = mime.m_strFullSubject;
    part.m_llStartPos = mime.m_llStartPos;
    part.m_nStartLine = mime.m_nStartLine;
    part.SetPartialId(mime.m_strPartialId);
    part.SetCharset(mime.m_strCharset);
    part.m_strFileName = mime.m_strFileName;
    part.m_nGroup = mime.m_nGroup;
    part.m_nGroupTotal = mime.m_nGroupTotal;
    part.m_tDate = mime.m_tDate;
    part.SetSender(mime.m_strSender);
    part.m_bTwoCounters = mime.m_bTwoCounters;
    // Counters the record already holds take precedence over the context's.
    if (part.m_nPart == -1) part.m_nPart = mime.m_nPart;
    if (part.m_nTotal == -1) part.m_nTotal = mime.m_nTotal;
}
