#pragma once
// Part records for catalogue tests, described field by field.

#include <string>

#include "core/Encoding.h"
#include "core/catalogue/FInfo.h"

class PartBuilder {
  public:
    explicit PartBuilder(int encoding = ENC_UU) : m_pPart(new CFInfo) {
        m_pPart->m_nEncoding = encoding;
        m_pPart->SetInputFile("/in/news.txt");
        // A plausible data part of 20 lines.
        Lines(1, 21);
    }
    PartBuilder(const PartBuilder&) = delete;
    PartBuilder& operator=(const PartBuilder&) = delete;
    // Deleting a null pointer does nothing, so a builder whose part was taken frees nothing.
    ~PartBuilder() { delete m_pPart; }

    PartBuilder& Subject(const std::string& subject) {
        m_pPart->m_strSubject = subject;
        return *this;
    }
    PartBuilder& Full(const std::string& fullSubject) {
        m_pPart->m_strFullSubject = fullSubject;
        return *this;
    }
    PartBuilder& Name(const std::string& name) {
        m_pPart->m_strFileName = name;
        return *this;
    }
    PartBuilder& Number(int part, int total) {
        m_pPart->m_nPart = part;
        m_pPart->m_nTotal = total;
        return *this;
    }
    PartBuilder& Group(int group, int groupTotal) {
        m_pPart->m_nGroup = group;
        m_pPart->m_nGroupTotal = groupTotal;
        return *this;
    }
    PartBuilder& Markers(int starts, int ends) {
        m_pPart->m_nStarts = starts;
        m_pPart->m_nEnds = ends;
        return *this;
    }
    PartBuilder& Type(int dataType) {
        m_pPart->m_nDataType = dataType;
        return *this;
    }
    PartBuilder& PartialId(const std::string& id) {
        m_pPart->SetPartialId(id);
        return *this;
    }
    PartBuilder& Input(const std::string& path) {
        m_pPart->SetInputFile(path);
        return *this;
    }
    // Lines and offsets: 50 bytes per line from the start line on.
    PartBuilder& Lines(int startLine, int endLine) {
        m_pPart->m_nStartLine = startLine;
        m_pPart->m_nEndLine = endLine;
        m_pPart->m_llStartPos = int64_t{startLine} * 50;
        m_pPart->m_llEndPos = int64_t{endLine} * 50;
        return *this;
    }
    // Sets byte positions alone, leaving the line numbers that Lines wrote untouched.
    PartBuilder& Range(int64_t startPos, int64_t endPos) {
        m_pPart->m_llStartPos = startPos;
        m_pPart->m_llEndPos = endPos;
        return *this;
    }
    PartBuilder& Date(time_t date) {
        m_pPart->m_tDate = date;
        return *this;
    }
    PartBuilder& FileSize(int64_t size) {
        // The first EditDeclared call gives the record its own declared facts with all other
        // fields at their defaults, so setting a size here does not touch other records.
        m_pPart->EditDeclared().llFileSize = size;
        return *this;
    }
    PartBuilder& Sender(const std::string& sender) {
        m_pPart->SetSender(sender);
        return *this;
    }
    // Hands the record over (to AddPart, which owns it from then on).
    CFInfo* Take() {
        // After the pointer is cleared, the destructor no longer frees the record, and calling any
        // setter would dereference null.
        CFInfo* part = m_pPart;
        m_pPart = nullptr;
        return part;
    }

  private:
    CFInfo* m_pPart;
};
