#pragma once
// The catalogue: every sort node (output files grouped by subject, partial id
// or name) in the order they were created, and the input files processed so
// far. The scanner files each finished part with AddPart, which finds or
// makes its node, names it, places it and settles duplicates.
//
// Input paths are compared byte-exact (two paths that differ only in case are
// two files); output names are compared ignoring case.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/catalogue/CatalogueIndex.h"
#include "core/catalogue/CatalogueSettings.h"
#include "core/catalogue/PartSink.h"

class CFInfo;
class CSortInfo;
class IHost;

class MyCObArray : public IPartSink {
  public:
    // host may be null (nothing is logged).
    explicit MyCObArray(IHost* host = nullptr, const CCatalogueSettings& settings = {});
    MyCObArray(const MyCObArray&) = delete;
    MyCObArray& operator=(const MyCObArray&) = delete;
    ~MyCObArray() override;

    const CCatalogueSettings& Settings() const { return m_settings; }
    void SetSettings(const CCatalogueSettings& settings) { m_settings = settings; }
    IHost* Host() const { return m_pHost; }
    void SetHost(IHost* host) { m_pHost = host; }

    // The nodes, in the order they were created.
    int GetSize() const { return static_cast<int>(m_aNodes.size()); }
    CSortInfo* GetAt(int index) const;
    // Deletes a node with all its parts.
    void RemoveNodeAt(int index);
    const std::vector<std::string>& InputFiles() const { return m_aInputFiles; }

    // The index of the new path in the input list, or -1 when it is listed.
    int AddInputFile(const std::string& path);
    // Forgets the path and removes every part read from it; true when the
    // path was listed.
    bool RemoveInputFile(const std::string& path);
    void RenameInputFile(const std::string& oldPath, const std::string& newPath);
    // Files a finished part (ownership passes here); false when it was
    // deleted.
    bool AddPart(CFInfo* part) override;
    // The encoding that a part without a start marker continues: the last
    // known encoding of its output up to its own part number; 0 when none.
    int InheritEncoding(const CFInfo& part) override;
    // The index of the node a part belongs to, or -1. A part that joins a
    // node in spite of a yEnc size conflict with an earlier node gets
    // FLAG_RENAME.
    int FindNode(CFInfo& part) const;
    // The first node behind start (from the first when start is negative or
    // past the end) listing the name, ignoring case, and with exact false
    // ignoring extensions; -1 for an empty name or none.
    int FindNodeByName(std::string_view name, bool exact, int start) const;

    struct CPartLocation {
        CSortInfo* pNode = nullptr;
        int nIndex = -1;  // the part in the node's array
        int nDepth = 0;   // 0 for the part itself, else its place in the chain
    };
    // The first record read from the input whose byte range holds offset.
    bool FindPartAt(const std::string& input, int64_t offset, CPartLocation* location) const;
    // The end offset and line of the part read last from the input (chains
    // not counted), or with second of the one before it; false when there
    // is no such part.
    bool LastEndOf(const std::string& input, bool second, int64_t* endPos, int* endLine) const;
    bool ContainsNode(const CSortInfo* node) const;
    void Clear();
    // Removes every record read from the input; emptied nodes go, changed
    // nodes rebuild their names. A part whose chain holds a copy read from
    // another input is replaced by that copy instead of being lost.
    void RemovePartsOfInput(const std::string& path);

    // After a scan and after every change from outside: carries out the
    // pending renames and evaluates every changed node's status, pumping the
    // host's messages between nodes and showing progress.
    void FinalPass();
    // Removes the output file name of the node, starting at first (the
    // node's first part when null or not in the node). 1 when something was
    // removed, 0 when nothing was or the node is not in the catalogue, -1
    // for an empty name or no node. An emptied node is deleted.
    int RemoveOutput(std::string_view name, CSortInfo* node, const CFInfo* first);

    // For naming: whether an output name (ignoring case) or an output stem
    // (byte-exact, without extension) is taken, and the first other part of
    // the posting whose first name has the stem and whose output carries
    // another extension.
    bool IsNameListed(std::string_view name) const;
    bool IsStemListed(std::string_view stem) const;
    const CFInfo* FindSiblingPart(std::string_view origStem, std::string_view extension,
                                  const CFInfo* self) const;

  private:
    friend class CSortInfo;
    CCatalogueIndex& Index() { return m_index; }
    void Log(std::string_view text) const;

    CSortInfo* AppendNode();
    // Deletes every empty node in one sweep, keeping the others' order.
    void RemoveEmptyNodes();
    // Takes a part read from a removed input out of its node: a copy in its
    // chain read from another input takes its place, else it is deleted.
    // True when it was replaced, false when it is to be deleted.
    // The records taken out go to removed.
    bool ReplaceByOtherCopy(CSortInfo* node, CFInfo* part, const std::string& removedInput,
                            std::vector<std::unique_ptr<CFInfo>>& removed);
    bool AddTextMessage(std::unique_ptr<CFInfo> part);
    // Step of AddPart for a part read again from a place already filed:
    // 1 the part replaced the old record (filed), 0 go on filing, -1 deleted.
    int TakeOverRescannedPart(std::unique_ptr<CFInfo>& part);
    void LogFoundPart(const CFInfo& part) const;

    int RuleOneNode(const CFInfo& part) const;
    int ExtendedMatchNode(const CFInfo& part) const;

    std::vector<std::unique_ptr<CSortInfo>> m_aNodes;
    std::vector<std::string> m_aInputFiles;
    std::unordered_set<std::string> m_setInputFiles;
    std::unordered_set<const CSortInfo*> m_setNodes;
    CCatalogueIndex m_index;
    CCatalogueSettings m_settings;
    IHost* m_pHost;
    uint64_t m_nNextSeq = 1;
    // The found-part log line's buffers, kept from one part to the next.
    struct CFoundLine {
        std::string what;
        std::string line;
    };
    mutable CFoundLine m_foundLine;
};
