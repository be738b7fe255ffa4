#pragma once
// A sort node: the parts of one subject (or partial id, or file name) in part
// order, one or more output files each starting at its named part, with the
// expected and found counts and the completeness status.
//
// The node owns its parts (and through them their duplicate chains). The part
// array, the output names and the node's subject and partial id change only
// through the operations below, which keep the catalogue's lookup indexes in
// step; so does the output name of a filed part (SetPartFileName).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class CFInfo;
class MyCObArray;
struct CCatalogueSettings;

// Completeness status of a node (m_nStatus), set by the catalogue's final
// pass; 0 whenever the node changed and waits for that pass.
enum NodeStatus : int {
    STATUS_CHANGED = 0,     // not evaluated since the last change
    STATUS_INCOMPLETE = 1,  // parts or an end marker missing
    STATUS_COMPLETE = 2,
    STATUS_TOO_MANY = 3,  // more numbered parts than expected
    STATUS_NO_START = 4,  // the start of the file is missing: unusable
};

class CSortInfo {
  public:
    // A node that belongs to no catalogue uses the default settings and logs
    // nothing.
    CSortInfo();
    CSortInfo(const CSortInfo&) = delete;
    CSortInfo& operator=(const CSortInfo&) = delete;
    virtual ~CSortInfo();

    // The part array.
    int GetSize() const { return static_cast<int>(m_aParts.size()); }
    bool IsEmpty() const { return m_aParts.empty(); }
    // Whether any part carries one of the flag bits (FLAG_INSTREAM, ...).
    bool AnyPartFlagged(uint32_t bits) const;
    CFInfo* GetAt(int index) const;
    CFInfo* operator[](int index) const { return GetAt(index); }

    // Array changes. InsertAt and Add take ownership. DetachAt hands the part
    // (with its chain) back and drops the output names it carried; ReplaceAt
    // puts another part in its place (which also takes its output names and,
    // with takeChain, its duplicate chain) and hands the old one back.
    void InsertAt(int index, CFInfo* part);
    int Add(CFInfo* part);
    std::unique_ptr<CFInfo> DetachAt(int index);
    void DeleteAt(int index);
    std::unique_ptr<CFInfo> ReplaceAt(int index, CFInfo* part, bool takeChain);
    // Chains the loser behind the winner (a part of this node or of its
    // chains) as an inactive duplicate.
    void ChainDuplicate(CFInfo* winner, CFInfo* loser);
    // Takes a record out of the duplicate chain of the part at index.
    std::unique_ptr<CFInfo> UnlinkDuplicate(int index, CFInfo* duplicate);
    // Renames one filed part of this node (renames of output files go through
    // here so the catalogue's lookups stay right).
    void SetPartFileName(CFInfo* part, std::string name);

    const std::string& Subject() const { return m_strSubject; }
    void SetSubject(std::string subject);
    const std::string& PartialId() const { return m_strPartialId; }
    void SetPartialId(std::string partialId);

    // The output names and the part that carries each.
    int NameCount() const { return static_cast<int>(m_aNames.size()); }
    const std::string& NameAt(int index) const { return m_aNames[static_cast<size_t>(index)]; }
    CFInfo* NamedPartAt(int index) const { return m_aNamedParts[static_cast<size_t>(index)]; }
    const std::vector<std::string>& Names() const { return m_aNames; }
    const std::vector<CFInfo*>& NamedParts() const { return m_aNamedParts; }
    void AddName(std::string name, CFInfo* part);
    void RemoveNameAt(int index);
    void SetNameAt(int index, std::string name);
    void SetNamedPartAt(int index, CFInfo* part);
    void ClearNames();

    // The node starts with its first part: subject, expected count, partial
    // id, group total and the part's name from it.
    void InitFromFirstPart(CFInfo* part);
    // Places a part by its number and settles duplicates; takes ownership.
    // Returns the part's index, the index of the part it was chained behind
    // as an inactive duplicate, or -1 when it was deleted.
    int AddPart(CFInfo* part);

    int FindByName(std::string_view name) const;
    int FindByOrigName(std::string_view name) const;
    // -1 for an empty full subject, -2 for a node without parts; the first
    // part with that full subject (ignoring case); else -1 when some part has
    // a full subject, -2 when none has.
    int FindPartByFullSubject(std::string_view fullSubject) const;
    CFInfo* PartForName(std::string_view name) const;
    int IndexOfPart(const CFInfo* part) const;
    int IndexOfNamedPart(const CFInfo* part) const;
    int FindNextWithFlag(uint32_t bits, int start) const;
    void ClearFlagAll(uint32_t bits);
    bool RenameOutput(CFInfo* part, std::string_view newName);
    // Rebuilds the output names, the named parts and the found count from
    // the parts.
    void RebuildNames();

    // ---- status and what the output list shows (SortInfoStatus.cpp)

    // The final pass's verdict on the node from its parts and counts: sets
    // and returns m_nStatus (a total read from a year becomes 1 here).
    int EvaluateStatus();
    // The text colour of the node's rows, 0xRRGGBB: by status, or teal
    // (purple while waiting) while a stream extraction writes its output.
    uint32_t StatusColour() const;
    // Estimated decoded size, in units of 1,024 bytes, of the output named
    // name whose named part is NamedPartAt(namedIndex); 0 for a bad index.
    uint32_t EstimateKB(int namedIndex, std::string_view name) const;
    // The input lines of the output file that starts at the part at index.
    int64_t LinesOf(int partIndex) const;
    // The missing part numbers of the output starting at first (the node's
    // first part when null or not in the node), as "3,5" or "4-6,8,9";
    // "(None)" when nothing is missing.
    std::string MissingParts(const CFInfo* first) const;

    int m_nExpected = 0;
    int m_nFound = 0;
    int m_nStatus = 0;
    int m_nListState = 0;
    int m_nKeptExisting = 0;
    int m_nKeptNewer = 0;
    int m_nGroupTotal = -1;
    std::vector<unsigned> m_aMarks;  // kept by the output list

  private:
    friend class MyCObArray;
    friend class CCatalogueIndex;
    friend class CNodeSet;

    const CCatalogueSettings& Settings() const;
    void Log(std::string_view text) const;
    int IndexOfNameNoCase(std::string_view name) const;
    void DropNamedEntriesOf(const CFInfo* part);
    void MoveNamedEntries(const CFInfo* from, CFInfo* to);
    void DeletePart(CFInfo* part);
    // Deletes every part of the set (with its chain) in one sweep, with the
    // output names the parts carried; parts keep their order.
    void DeleteParts(const std::unordered_set<const CFInfo*>& doomed);
    // The output walk shared by EstimateKB and LinesOf: calls take(part) for
    // each part of the output, in order.
    template <typename Take>
    void WalkOutput(int from, std::string_view name, bool fromGivenPart, Take take) const;

    int PlacePart(CFInfo* part, bool allowSwaps, bool* again);
    int PlaceAmongParts(CFInfo* part, bool allowSwaps, bool* again);
    int ExchangeNumbers(CFInfo* part, int same, bool allowSwaps, bool* again);
    int PlaceByName(CFInfo* part, int same, bool allowSwaps, bool* again);
    int SettleDuplicate(CFInfo* part, int existing, bool allowSwaps, bool* again);
    int KeepBothCopies(CFInfo* part);

    std::vector<std::unique_ptr<CFInfo>> m_aParts;
    std::string m_strSubject;
    std::string m_strPartialId;
    std::vector<std::string> m_aNames;
    std::vector<CFInfo*> m_aNamedParts;

    MyCObArray* m_pOwner = nullptr;
    uint64_t m_nSeq = 0;      // creation order in the catalogue
    int m_nIndex = -1;        // position in the catalogue
    int m_nFullSubjects = 0;  // parts with a non-empty full subject
};
