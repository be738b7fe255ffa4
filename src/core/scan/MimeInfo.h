#pragma once
// The scanner's message context: what the headers of the message being
// scanned have said (MIME parameters, subject, sender, date, body type).

#include <cstdint>
#include <ctime>
#include <string>

class CFInfo;

class CMimeInfo {
  public:
    CMimeInfo() { Reset(); }

    // Back to the state of a new message; the sender's address is kept.
    void Reset();

    // Parameter setters take the text after the parameter's "=". SetFileName
    // and SetBoundary return -1 when a quoted value lacks its closing quote.
    int SetFileName(const char* text);
    void SetPartialId(const char* text);
    void SetCharset(const char* text);
    int SetBoundary(const char* text);
    // True when the line starts with the boundary, or has it after "--".
    bool IsBoundaryLine(const char* line) const;

    std::string m_strPartialId;
    std::string m_strFileName;
    std::string m_strBoundary;
    std::string m_strSubject;
    std::string m_strFullSubject;
    std::string m_strCharset;
    std::string m_strSender;
    int m_nPart = -1;
    int m_nTotal = -1;
    int m_nGroup = -1;
    int m_nGroupTotal = -1;
    bool m_bMultipart = false;
    int m_nEncoding = 0;
    int m_nDataType = 0;
    int64_t m_llStartPos = 0;
    int m_nStartLine = 0;
    time_t m_tDate = 0;
    bool m_bPartial = false;
    bool m_bTwoCounters = false;
};

// Copies what the message context knows into a new part record: type,
// encoding, subjects, start, names, group counters, date and sender; the
// part counters only where the record has none yet.
void FillPartFromMime(CFInfo& part, const CMimeInfo& mime);
