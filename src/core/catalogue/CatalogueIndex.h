#pragma once
// The catalogue's lookup indexes: which nodes carry a subject, a partial id,
// an output name or a part with a given name or full subject, and which
// records were read from which input file at which offset. They let a new
// part find its node without walking all nodes; every entry keeps the
// nodes in catalogue order, so lookups return what a walk in that order
// would.

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/catalogue/RecordPlace.h"

class CFInfo;
class CSortInfo;

// Nodes in catalogue order, each with the number of entries it holds. Most
// keys (a part's full subject, an output name) name a single node: that one
// is held in place with its count (its creation number read from the node),
// and only a second node moves the set into a tree. One word tells the two
// apart (the tree's address has its low bit set), so a set takes 16 bytes.
class CNodeSet {
  public:
    struct Member {
        CSortInfo* pNode;
        int nCount;
    };
    using Items = std::map<uint64_t, Member>;
    // A node's creation number and its member entry.
    using value_type = std::pair<uint64_t, Member>;

    class const_iterator {
      public:
        const_iterator() = default;
        value_type operator*() const {
            if (m_single.pNode) return {SeqOf(m_single.pNode), m_single};
            return *m_it;
        }
        const_iterator& operator++();
        bool operator==(const const_iterator& other) const {
            return m_single.pNode == other.m_single.pNode && m_it == other.m_it;
        }

      private:
        friend class CNodeSet;
        Member m_single{nullptr, 0};  // set while on the single member
        Items::const_iterator m_it{};
    };

    CNodeSet() = default;
    CNodeSet(CNodeSet&& other) noexcept
        : m_word(std::exchange(other.m_word, 0)), m_nCount(std::exchange(other.m_nCount, 0)) {}
    CNodeSet& operator=(CNodeSet&& other) noexcept;
    CNodeSet(const CNodeSet&) = delete;
    CNodeSet& operator=(const CNodeSet&) = delete;
    ~CNodeSet() { delete More(); }

    void Add(CSortInfo* node);
    void Remove(CSortInfo* node);
    bool Contains(const CSortInfo* node) const;
    bool Empty() const { return m_word == 0; }
    size_t Size() const {
        const Items* more = More();
        return more ? more->size() : m_word ? 1 : 0;
    }
    const_iterator begin() const;
    const_iterator end() const;
    // The first node created after the given sequence number, or null.
    CSortInfo* FirstAfter(uint64_t seq) const;

  private:
    static uint64_t SeqOf(const CSortInfo* node);
    // The tree of two nodes or more, or null.
    Items* More() const {
        return m_word & 1 ? reinterpret_cast<Items*>(m_word & ~uintptr_t{1}) : nullptr;
    }
    // The only node, or null.
    CSortInfo* Single() const {
        return m_word & 1 ? nullptr : reinterpret_cast<CSortInfo*>(m_word);
    }

    uintptr_t m_word = 0;  // the only node, or the tree's address with its low bit set; 0 empty
    int m_nCount = 0;      // the only node's count
};

// Node sets by a text key. The keys' bytes are held once each, in blocks
// that stay put while their key is in the table (a record keeps its output
// name as such a block); the sets lie in chunks that never move. A compact
// table of {entry number, hash} slots finds them: open addressing, linear
// probing, and a removal shifts the slots after it back, so no slot is
// ever left as a tombstone. Every hit is compared byte for byte: a hash
// collision costs a comparison, never a wrong answer.
class CKeyedNodes {
  public:
    using HashFunction = uint64_t (*)(std::string_view);
    static uint64_t DefaultHash(std::string_view key);

    explicit CKeyedNodes(HashFunction hash = &DefaultHash) : m_hash(hash) {}
    CKeyedNodes(CKeyedNodes&& other) noexcept;
    CKeyedNodes& operator=(CKeyedNodes&& other) noexcept;
    CKeyedNodes(const CKeyedNodes&) = delete;
    CKeyedNodes& operator=(const CKeyedNodes&) = delete;
    ~CKeyedNodes() { Clear(); }

    // The key as held by the table (read by KeyText): it stays put while
    // the node is counted under it.
    const char* Add(std::string_view key, CSortInfo* node);
    void Remove(std::string_view key, CSortInfo* node);
    const CNodeSet* Find(std::string_view key) const;
    void Clear();
    size_t Size() const { return m_nSize; }
    static std::string_view KeyText(const char* held) {
        uint32_t length;
        std::memcpy(&length, held, sizeof length);
        return {held + sizeof length, length};
    }

  private:
    static constexpr uint32_t kNoEntry = UINT32_MAX;
    static constexpr uint32_t kChunk = 256;  // entries a chunk
    struct Slot {
        uint32_t nEntry = kNoEntry;
        uint32_t nHash = 0;  // the key's hash folded to 32 bits; its low bits pick the home slot
    };
    struct Entry {
        const char* pKey = nullptr;  // null while the entry is free
        CNodeSet set;
    };

    uint32_t Hash(std::string_view key) const {
        const uint64_t h = m_hash(key);
        return static_cast<uint32_t>(h ^ (h >> 32));
    }
    Entry& At(uint32_t entry) const;
    // The slot holding the key, or the empty slot ending its probe.
    size_t Probe(std::string_view key, uint32_t hash) const;
    uint32_t NewEntry();
    void Grow();
    void EraseSlot(size_t slot);

    HashFunction m_hash;
    std::unique_ptr<Slot[]> m_slots;
    size_t m_nMask = 0;  // slots less one; no slots at all while 0
    size_t m_nSize = 0;  // keys held
    std::vector<std::unique_ptr<Entry[]>> m_chunks;
    uint32_t m_nEntries = 0;       // entries handed out, free ones included
    std::vector<uint32_t> m_free;  // entries given back, for reuse
};

// The records (parts and chained duplicates) read from one input file, by
// their offsets; records at one offset in the order they were filed. Records
// mostly arrive in the order of their offsets and seldom leave, so they lie
// in one sorted array: a record leaving leaves a gap, which a record filed
// next to it takes, and the gaps are closed once they outnumber the records.
struct CInputRecords {
    struct Entry {
        int64_t llStart;
        CFInfo* pRecord;  // null for a gap
    };
    using Entries = std::vector<Entry>;

    void Add(int64_t start, CFInfo* record);
    void Remove(int64_t start, const CFInfo* record);
    bool Empty() const { return m_nRecords == 0; }
    // The records, in order.
    std::vector<CFInfo*> Records() const;
    // The entries, gaps included, in order.
    const Entries& AllEntries() const { return m_entries; }
    // The first entry starting after the offset, or the end.
    Entries::const_iterator FirstAfter(int64_t offset) const;

    std::string strPath;
    int64_t llMaxLength = 0;  // the longest range ever filed; bounds a search

  private:
    Entries m_entries;
    size_t m_nRecords = 0;
};

class CCatalogueIndex {
  public:
    void AddNode(CSortInfo* node);
    void RemoveNode(CSortInfo* node);
    void ChangeSubject(CSortInfo* node, const std::string& oldSubject,
                       const std::string& newSubject);
    void ChangePartialId(CSortInfo* node, const std::string& oldId, const std::string& newId);

    void AddName(CSortInfo* node, const std::string& name);
    void RemoveName(CSortInfo* node, const std::string& name);

    // A part entering or leaving a node's array, with its duplicate chain.
    void AddPart(CSortInfo* node, CFInfo* part);
    void RemovePart(CFInfo* part);
    // Records chained behind head from first on.
    void AddChain(CSortInfo* node, CFInfo* head, CFInfo* first);
    void RemoveRecord(CFInfo* record);
    void ChangeFileName(CFInfo* part, const std::string& newName);
    void ChangeInputFile(CFInfo* record, const std::string& newPath);
    void Clear();

    const CNodeSet* NodesWithSubject(const std::string& upperSubject) const {
        return m_subjects.Find(upperSubject);
    }
    const CNodeSet& NodesWithoutSubject() const { return m_noSubject; }
    const CNodeSet* NodesWithPartialId(const std::string& id) const {
        return m_partialIds.Find(id);
    }
    const CNodeSet* NodesWithOrigName(const std::string& name) const {
        return m_origNames.Find(name);
    }
    const CNodeSet* NodesWithFileName(const std::string& name) const {
        return m_fileNames.Find(name);
    }
    const CNodeSet* NodesWithFullSubject(const std::string& upperSubject) const {
        return m_fullSubjects.Find(upperSubject);
    }
    const CNodeSet* NodesWithOrigStem(const std::string& upperStem) const {
        return m_origStems.Find(upperStem);
    }
    const CNodeSet* NodesListingName(const std::string& upperName) const {
        return m_names.Find(upperName);
    }
    const CNodeSet* NodesListingStem(const std::string& upperStem) const {
        return m_nameStems.Find(upperStem);
    }
    const CNodeSet* NodesListingExactStem(const std::string& stem) const {
        return m_nameExactStems.Find(stem);
    }
    // Where the record is filed, or null when it is not.
    const CRecordPlace* Place(const CFInfo* record) const;
    const CInputRecords* RecordsOf(const std::string& input) const;
    std::unordered_map<std::string, CInputRecords>& AllInputs() { return m_inputs; }

  private:
    CRecordPlace& AddRecord(CSortInfo* node, CFInfo* head, CFInfo* record);
    void ForgetRecord(CFInfo* record);

    CKeyedNodes m_subjects;  // upper-cased node subjects
    CNodeSet m_noSubject;
    CKeyedNodes m_partialIds;
    CKeyedNodes m_origNames;       // parts' first names, byte-exact
    CKeyedNodes m_fileNames;       // parts' output names, byte-exact
    CKeyedNodes m_fullSubjects;    // parts' full subjects, upper-cased
    CKeyedNodes m_origStems;       // parts' first names without extension, upper-cased
    CKeyedNodes m_names;           // output names, upper-cased
    CKeyedNodes m_nameStems;       // output names cut at their last dot, upper-cased
    CKeyedNodes m_nameExactStems;  // output names without extension, byte-exact
    // Entries stay where they are (node-based map) while they have records.
    std::unordered_map<std::string, CInputRecords> m_inputs;
};
