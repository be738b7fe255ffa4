#pragma once
// One part record: an encoded section or a kept text message, where it lies
// in its input file, how it is encoded, which output file it belongs to, what
// its encoding declares, and after extraction where its bytes went.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "core/catalogue/InputPath.h"
#include "core/catalogue/RecordPlace.h"
#include "core/catalogue/SharedText.h"

enum PartFlags : uint32_t {
    FLAG_RENAME = 1,
    FLAG_DETECTEXT = 2,
    FLAG_INSTREAM = 4,
    FLAG_NOSTREAM = 8,
    FLAG_STREAMWAIT = 32,
};

// What a yEnc header, part line and trailer declare of a piece (and the
// Size= of a bnews header): where the piece lies in the whole file, the
// sizes, the line length and the CRC. Most records declare none of it.
struct CDeclaredFacts {
    int64_t llFileSize = 0;
    int64_t llPartBegin = -1;
    int64_t llPartEnd = -1;
    int nYencTotal = -1;
    int nYencPart = -1;
    int nPartSize = 0;
    uint32_t nCrc32 = 0;
    int nLineLength = 0;
};

// Final and without a virtual destructor: nothing derives from a record, so
// it carries no table pointer.
class CFInfo final {
  public:
    CFInfo();
    CFInfo(const CFInfo&) = delete;
    CFInfo& operator=(const CFInfo&) = delete;
    ~CFInfo();

    // Copies every member but the encoding, the flags, the duplicate chain,
    // the ID and the place in the index.
    void CopyFrom(const CFInfo& other);
    bool IsSamePart(const CFInfo& other) const;
    bool IsSameOutput(const CFInfo& other) const;
    void SwapNumbers();

    void SetFlag(uint32_t bits) { m_nFlags |= bits; }
    void ClearFlag(uint32_t bits) { m_nFlags &= ~bits; }
    bool TestFlag(uint32_t bits) const { return (m_nFlags & bits) != 0; }

    bool SetOutputEnd(int64_t position);
    bool IsUtf7() const;
    void SetCharsetFromText(const char* text);

    // A MIME partial message's id and a text's charset: few records carry
    // them, so they are held apart and a record without them pays a pointer.
    const std::string& PartialId() const;
    const std::string& Charset() const;
    void SetPartialId(std::string_view id);
    void SetCharset(std::string_view charset);

    // The declared facts, held apart like the texts above: a record that
    // declares none reads the defaults, and the first write makes them.
    const CDeclaredFacts& Declared() const;
    CDeclaredFacts& EditDeclared();

    // Files the loser at the end of this record's chain of inactive duplicates.
    void AppendDuplicate(CFInfo* loser);

    int IncStarts() { return ++m_nStarts; }
    int IncEnds() { return ++m_nEnds; }

    // The creation counter; the first record made gets 2.
    static int NextId();

    // The path of the input file the record was read from.
    const std::string& InputFile() const { return m_inputFile.Str(); }
    void SetInputFile(std::string_view path) { m_inputFile = CInputPath(path); }
    void SetInputFile(CInputPath path) { m_inputFile = path; }

    // The sender's address (From: <address>); a poster's many records share
    // one copy of it.
    const std::string& Sender() const { return *m_pSender; }
    void SetSender(std::string_view address) { m_pSender = &SharedText(address); }

    // Widest members first, so the record carries no padding between them
    // (a catalogue may hold hundreds of thousands of records).
    std::string m_strSubject;
    std::string m_strFullSubject;
    std::string m_strFileName;
    std::string m_strOrigName;
    int64_t m_llStartPos = 0;
    int64_t m_llEndPos = 0;
    int64_t m_llByteStart = -1;
    int64_t m_llLength = 0;
    time_t m_tDate = 0;
    CFInfo* m_pNextDup = nullptr;  // owned chain of inactive duplicates
    CRecordPlace m_place;          // written by the catalogue's index only
    CInputPath m_inputFile;
    const std::string* m_pSender = &SharedText({});
    int m_nPart = -1;
    int m_nTotal = -1;
    int m_nGroup = -1;
    int m_nGroupTotal = -1;
    int m_nStarts = 0;
    int m_nEnds = 0;
    int m_nIndent = 0;
    int m_nStartLine = 0;
    int m_nEndLine = 0;
    int m_nEncoding = 0;
    uint32_t m_nFlags = 0;
    int m_nID;
    // A TYPE_ value (a handful): two bytes, so it shares the last eight bytes
    // with the flags below and the record is eight bytes shorter.
    int16_t m_nDataType = 0;
    bool m_bSwapped = false;
    bool m_bTwoCounters = false;

  private:
    struct CSeldomTexts {
        std::string strPartialId;
        std::string strCharset;
    };
    // Made when one of them is first set to a non-empty text.
    CSeldomTexts& SeldomTexts();

    std::unique_ptr<CSeldomTexts> m_pSeldom;
    std::unique_ptr<CDeclaredFacts> m_pDeclared;
};

// Parses a MIME parameter value: quoted (up to the closing quote), or up to
// white space; it always ends at the end of the text, a line feed and, when
// stopAtSemicolon, at ";". Returns -1 when the closing quote is missing, else 1.
int ParseParameterValue(const char* text, std::string& value, bool stopAtSemicolon = true);
