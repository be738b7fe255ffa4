/*
 * Implements the catalogue's lookup structures. CNodeSet keeps the nodes under one key ordered by
 * their m_nSeq creation number; it holds a lone node inline and switches to a map when a second
 * node arrives. CKeyedNodes maps text keys to such sets through an open-addressed slot table whose
 * slots refer into fixed chunks of entries, so neither the sets nor the held key blocks move.
 * CInputRecords keeps one input file's records sorted by start offset, leaving gaps where records
 * leave. CCatalogueIndex drives all of these: adding or removing a node or part updates every
 * keyed table and files each record under its input path, duplicates included, storing where it
 * went in the record's m_place.
 */
#include "core/catalogue/CatalogueIndex.h"

#include <algorithm>

#include "core/catalogue/CaseFold.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/Naming.h"
#include "core/catalogue/SortInfo.h"

namespace {

// An output name without everything from its last dot, as the name search
// compares names ignoring their extensions.
std::string UpperStemAtLastDot(const std::string& name) {
    // Only the last dot cuts: "a.b.txt" gives "A.B", and a name without a dot is upper-cased
    // whole.
    const size_t dot = name.rfind('.');
    return UpperCopy(dot == std::string::npos ? std::string_view(name)
                                              : std::string_view(name).substr(0, dot));
}

// The output name a node part was indexed under; a record filed in a chain
// has none, and stands for the empty name.
std::string_view IndexedFileName(const CRecordPlace& place) {
    // Removal uses this held key, the one the part was filed under, rather than the part's
    // m_strFileName.
    return place.pFileName ? CKeyedNodes::KeyText(place.pFileName) : std::string_view();
}

}  // namespace

CNodeSet::const_iterator& CNodeSet::const_iterator::operator++() {
    // On the inline member, one step clears m_single. With its default m_it, the iterator then
    // equals what end() builds for a set without a tree.
    if (m_single.pNode)
        m_single = {nullptr, 0};
    else
        ++m_it;
    return *this;
}

uint64_t CNodeSet::SeqOf(const CSortInfo* node) {
    return node->m_nSeq;
}

// Keeps a set at the 16 bytes the header promises: the tagged word plus the count.
static_assert(sizeof(CNodeSet) == 16);

CNodeSet& CNodeSet::operator=(CNodeSet&& other) noexcept {
    if (this != &other) {
        // This set's own tree is freed before it takes the other's word. The other set is left
        // empty, so its destructor frees nothing.
        delete More();
        m_word = std::exchange(other.m_word, 0);
        m_nCount = std::exchange(other.m_nCount, 0);
    }
    return *this;
}

CNodeSet::const_iterator CNodeSet::begin() const {
    const_iterator it;
    // A tree set iterates its map. Otherwise the iterator sits on the single member; for an empty
    // set that member's pNode is null, so begin equals end.
    if (const Items* more = More())
        it.m_it = more->begin();
    else
        it.m_single = {Single(), m_nCount};
    return it;
}

CNodeSet::const_iterator CNodeSet::end() const {
    const_iterator it;
    if (const Items* more = More()) it.m_it = more->end();
    return it;
}

void CNodeSet::Add(CSortInfo* node) {
    Items* more = More();
    if (!more) {
        CSortInfo* single = Single();
        // An empty set takes the node inline with a count of 1, and adding the same node again
        // only raises that count.
        if (!single) {
            m_word = reinterpret_cast<uintptr_t>(node);
            m_nCount = 1;
            return;
        }
        if (single == node) {
            ++m_nCount;
            return;
        }
        // A second distinct node moves the inline node and its count into a new map keyed by
        // m_nSeq. The map's address is stored with its low bit set as the tag, which needs the
        // allocation's alignment to leave that bit clear.
        auto items = std::make_unique<Items>();
        items->emplace(single->m_nSeq, Member{single, m_nCount});
        more = items.release();
        m_word = reinterpret_cast<uintptr_t>(more) | 1;
        m_nCount = 0;
    }
    // try_emplace starts a new member at 0, so the increment makes it 1; an existing member is
    // only bumped. For example, adding A, A, B gives {A:2, B:1}.
    auto [it, inserted] = more->try_emplace(node->m_nSeq, Member{node, 0});
    ++it->second.nCount;
}

// A node that is not in the set is ignored. In tree form a member leaves when its count reaches
// zero, and the set does not return to inline form while one member remains.
void CNodeSet::Remove(CSortInfo* node) {
    Items* more = More();
    if (!more) {
        if (Single() == node && --m_nCount <= 0) {
            m_word = 0;
            m_nCount = 0;
        }
        return;
    }
    auto it = more->find(node->m_nSeq);
    if (it == more->end()) return;
    if (--it->second.nCount <= 0) more->erase(it);
    if (more->empty()) {
        // When the last member leaves, the tree is freed and the word is reset to 0, so Empty()
        // holds again; m_nCount is already 0 in tree form.
        delete more;
        m_word = 0;
    }
}

bool CNodeSet::Contains(const CSortInfo* node) const {
    if (const Items* more = More()) return more->count(node->m_nSeq) != 0;
    return Single() == node;
}

CSortInfo* CNodeSet::FirstAfter(uint64_t seq) const {
    if (const Items* more = More()) {
        // upper_bound finds the earliest-created node strictly after seq. For example, members
        // with seq 3, 7 and 9 and a seq of 7 give the node with 9.
        auto it = more->upper_bound(seq);
        return it == more->end() ? nullptr : it->second.pNode;
    }
    CSortInfo* single = Single();
    return single && single->m_nSeq > seq ? single : nullptr;
}

uint64_t CKeyedNodes::DefaultHash(std::string_view key) {
    // Eight bytes at a time, each word mixed in by a multiply and a shift,
    // then the whole mixed once more so that the low bits, which pick the
    // home slot, depend on every byte.
    constexpr uint64_t kMix = 0xBF58476D1CE4E5B9u;
    uint64_t h = 0x9E3779B97F4A7C15u ^ key.size();
    const char* p = key.data();
    size_t left = key.size();
    for (; left >= 8; p += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * kMix;
        h ^= h >> 31;
    }
    // The last 1 to 7 bytes are packed lowest byte first into a zero-filled word. Keys that differ
    // only in trailing zero bytes still differ, because the length was mixed into the start value.
    if (left > 0) {
        uint64_t word = 0;
        for (size_t i = 0; i < left; ++i)
            word |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        h = (h ^ word) * kMix;
        h ^= h >> 31;
    }
    h *= 0x94D049BB133111EBu;
    return h ^ (h >> 29);
}

CKeyedNodes::CKeyedNodes(CKeyedNodes&& other) noexcept
    : m_hash(other.m_hash),
      m_slots(std::move(other.m_slots)),
      m_nMask(std::exchange(other.m_nMask, 0)),
      m_nSize(std::exchange(other.m_nSize, 0)),
      m_chunks(std::move(other.m_chunks)),
      m_nEntries(std::exchange(other.m_nEntries, 0)),
      m_free(std::move(other.m_free)) {
    // Both vectors are cleared so the moved-from table, with m_nEntries 0, holds no chunks or free
    // numbers.
    other.m_chunks.clear();
    other.m_free.clear();
}

CKeyedNodes& CKeyedNodes::operator=(CKeyedNodes&& other) noexcept {
    if (this != &other) {
        // Clear frees this table's own key blocks first, since the moved-in members replace the
        // only record of them.
        Clear();
        m_hash = other.m_hash;
        m_slots = std::move(other.m_slots);
        m_nMask = std::exchange(other.m_nMask, 0);
        m_nSize = std::exchange(other.m_nSize, 0);
        m_chunks = std::move(other.m_chunks);
        m_nEntries = std::exchange(other.m_nEntries, 0);
        m_free = std::move(other.m_free);
        other.m_chunks.clear();
        other.m_free.clear();
    }
    return *this;
}

void CKeyedNodes::Clear() {
    // Every handed-out entry is visited. A free entry holds a null pKey, and deleting null does
    // nothing.
    for (uint32_t e = 0; e < m_nEntries; ++e) ::operator delete(const_cast<char*>(At(e).pKey));
    m_slots.reset();
    m_nMask = 0;
    m_nSize = 0;
    m_chunks.clear();
    m_nEntries = 0;
    m_free.clear();
}

CKeyedNodes::Entry& CKeyedNodes::At(uint32_t entry) const {
    // An entry number splits into chunk and index: with 256 per chunk, entry 600 is chunk 2, index
    // 88.
    return m_chunks[entry / kChunk][entry % kChunk];
}

size_t CKeyedNodes::Probe(std::string_view key, uint32_t hash) const {
    // Probing wraps through the mask. It always ends, because Add grows the table before it passes
    // three quarters full, so an empty slot exists. The stored 32-bit hash is compared first, and
    // the bytes only when it matches.
    for (size_t slot = hash & m_nMask;; slot = (slot + 1) & m_nMask) {
        const Slot& s = m_slots[slot];
        if (s.nEntry == kNoEntry) return slot;
        if (s.nHash == hash && KeyText(At(s.nEntry).pKey) == key) return slot;
    }
}

uint32_t CKeyedNodes::NewEntry() {
    // Returned numbers are reused first. A new chunk is allocated only when the count of
    // handed-out entries reaches a multiple of 256.
    if (!m_free.empty()) {
        const uint32_t entry = m_free.back();
        m_free.pop_back();
        return entry;
    }
    const uint32_t entry = m_nEntries;
    if (entry % kChunk == 0) m_chunks.push_back(std::make_unique<Entry[]>(kChunk));
    ++m_nEntries;
    return entry;
}

void CKeyedNodes::Grow() {
    // The first table has 16 slots and each growth doubles it, so the slot count stays a power of
    // two and the mask can pick slots.
    const size_t count = m_slots ? (m_nMask + 1) * 2 : 16;
    std::unique_ptr<Slot[]> old = std::exchange(m_slots, std::make_unique<Slot[]>(count));
    const size_t oldCount = old ? m_nMask + 1 : 0;
    m_nMask = count - 1;
    for (size_t i = 0; i < oldCount; ++i) {
        if (old[i].nEntry == kNoEntry) continue;
        // Each occupied slot is reinserted from its home under the new mask. Only slots are
        // copied; entries and key blocks stay where they are.
        size_t slot = old[i].nHash & m_nMask;
        while (m_slots[slot].nEntry != kNoEntry) slot = (slot + 1) & m_nMask;
        m_slots[slot] = old[i];
    }
}

void CKeyedNodes::EraseSlot(size_t slot) {
    // The slots after it that would no longer be reached from their home
    // slot move back into the hole.
    size_t hole = slot;
    for (size_t next = (hole + 1) & m_nMask; m_slots[next].nEntry != kNoEntry;
         next = (next + 1) & m_nMask) {
        const size_t home = m_slots[next].nHash & m_nMask;
        // Distance from home to the hole against distance from home to next.
        if (((hole - home) & m_nMask) < ((next - home) & m_nMask)) {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
    }
    // The final hole becomes an empty slot, which ends later probes there.
    m_slots[hole] = Slot();
}

const char* CKeyedNodes::Add(std::string_view key, CSortInfo* node) {
    const uint32_t hash = Hash(key);
    // The table is grown before it is more than three quarters full.
    if (!m_slots || (m_nSize + 1) * 4 > (m_nMask + 1) * 3) Grow();
    const size_t slot = Probe(key, hash);
    // An existing key only gains the node in its set and returns its held block.
    if (m_slots[slot].nEntry != kNoEntry) {
        Entry& entry = At(m_slots[slot].nEntry);
        entry.set.Add(node);
        return entry.pKey;
    }
    const uint32_t number = NewEntry();
    Entry& entry = At(number);
    const uint32_t length = static_cast<uint32_t>(key.size());
    // The held block is a 4-byte length followed by the key bytes, with no terminator. Callers
    // keep its address, so it stays allocated until the last node leaves the key.
    char* held = static_cast<char*>(::operator new(sizeof length + key.size()));
    std::memcpy(held, &length, sizeof length);
    if (!key.empty()) std::memcpy(held + sizeof length, key.data(), key.size());
    entry.pKey = held;
    entry.set.Add(node);
    m_slots[slot] = {number, hash};
    ++m_nSize;
    return held;
}

void CKeyedNodes::Remove(std::string_view key, CSortInfo* node) {
    if (!m_slots) return;
    const size_t slot = Probe(key, Hash(key));
    const uint32_t number = m_slots[slot].nEntry;
    // An unknown key is ignored.
    if (number == kNoEntry) return;
    Entry& entry = At(number);
    entry.set.Remove(node);
    // The key stays while any node is counted under it. The last removal frees the block, puts the
    // entry number on the free list and closes the slot.
    if (!entry.set.Empty()) return;
    ::operator delete(const_cast<char*>(entry.pKey));
    entry.pKey = nullptr;
    m_free.push_back(number);
    EraseSlot(slot);
    --m_nSize;
}

const CNodeSet* CKeyedNodes::Find(std::string_view key) const {
    if (!m_slots) return nullptr;
    const Slot& s = m_slots[Probe(key, Hash(key))];
    return s.nEntry == kNoEntry ? nullptr : &At(s.nEntry).set;
}

void CInputRecords::Add(int64_t start, CFInfo* record) {
    // Records mostly arrive in the order of their offsets.
    auto at = m_entries.end();
    // Records arriving in offset order are appended. An earlier offset goes after the last entry
    // with an equal or smaller start, so records at one offset keep their filing order.
    if (!m_entries.empty() && start < m_entries.back().llStart)
        at = std::upper_bound(m_entries.begin(), m_entries.end(), start,
                              [](int64_t value, const Entry& e) { return value < e.llStart; });
    ++m_nRecords;
    // A gap next to the place takes the record, the order stays the same.
    if (at != m_entries.begin() && !std::prev(at)->pRecord) {
        *std::prev(at) = {start, record};
        return;
    }
    if (at != m_entries.end() && !at->pRecord) {
        *at = {start, record};
        return;
    }
    m_entries.insert(at, Entry{start, record});
}

void CInputRecords::Remove(int64_t start, const CFInfo* record) {
    // lower_bound, then a scan over equal starts, finds this exact record among those sharing an
    // offset; a record that is not found changes nothing.
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), start,
                               [](const Entry& e, int64_t value) { return e.llStart < value; });
    for (; at != m_entries.end() && at->llStart == start; ++at) {
        if (at->pRecord != record) continue;
        at->pRecord = nullptr;
        --m_nRecords;
        // Gaps are swept out once they outnumber the records. For example, 3 records in 7 entries
        // leave 4 gaps, and 4 > 3, so every gap is erased.
        if (m_entries.size() - m_nRecords > m_nRecords)
            std::erase_if(m_entries, [](const Entry& e) { return !e.pRecord; });
        return;
    }
}

std::vector<CFInfo*> CInputRecords::Records() const {
    std::vector<CFInfo*> records;
    records.reserve(m_nRecords);
    for (const Entry& e : m_entries)
        if (e.pRecord) records.push_back(e.pRecord);
    return records;
}

CInputRecords::Entries::const_iterator CInputRecords::FirstAfter(int64_t offset) const {
    // An offset past every start (the usual case while a file is read)
    // needs no search.
    if (m_entries.empty() || offset >= m_entries.back().llStart) return m_entries.end();
    return std::upper_bound(m_entries.begin(), m_entries.end(), offset,
                            [](int64_t value, const Entry& e) { return value < e.llStart; });
}

void CCatalogueIndex::AddNode(CSortInfo* node) {
    // Subjects are keyed upper-cased, so NodesWithSubject needs an upper-cased subject; a node
    // with an empty subject is kept in m_noSubject instead.
    if (node->m_strSubject.empty())
        m_noSubject.Add(node);
    else
        m_subjects.Add(UpperCopy(node->m_strSubject), node);
    if (!node->m_strPartialId.empty()) m_partialIds.Add(node->m_strPartialId, node);
    for (const std::string& name : node->m_aNames) AddName(node, name);
    for (const auto& part : node->m_aParts) AddPart(node, part.get());
}

void CCatalogueIndex::RemoveNode(CSortInfo* node) {
    if (node->m_strSubject.empty())
        m_noSubject.Remove(node);
    else
        m_subjects.Remove(UpperCopy(node->m_strSubject), node);
    if (!node->m_strPartialId.empty()) m_partialIds.Remove(node->m_strPartialId, node);
    for (const std::string& name : node->m_aNames) RemoveName(node, name);
    for (const auto& part : node->m_aParts) RemovePart(part.get());
}

void CCatalogueIndex::ChangeSubject(CSortInfo* node, const std::string& oldSubject,
                                    const std::string& newSubject) {
    // The old subject is passed in because the old key is rebuilt from it. Without it the node
    // would stay counted under the old subject.
    if (oldSubject.empty())
        m_noSubject.Remove(node);
    else
        m_subjects.Remove(UpperCopy(oldSubject), node);
    if (newSubject.empty())
        m_noSubject.Add(node);
    else
        m_subjects.Add(UpperCopy(newSubject), node);
}

void CCatalogueIndex::ChangePartialId(CSortInfo* node, const std::string& oldId,
                                      const std::string& newId) {
    if (!oldId.empty()) m_partialIds.Remove(oldId, node);
    if (!newId.empty()) m_partialIds.Add(newId, node);
}

void CCatalogueIndex::AddName(CSortInfo* node, const std::string& name) {
    m_names.Add(UpperCopy(name), node);
    m_nameStems.Add(UpperStemAtLastDot(name), node);
    m_nameExactStems.Add(StripExtension(name), node);
}

void CCatalogueIndex::RemoveName(CSortInfo* node, const std::string& name) {
    m_names.Remove(UpperCopy(name), node);
    m_nameStems.Remove(UpperStemAtLastDot(name), node);
    m_nameExactStems.Remove(StripExtension(name), node);
}

void CCatalogueIndex::AddPart(CSortInfo* node, CFInfo* part) {
    m_origNames.Add(part->m_strOrigName, node);
    // The returned held block is kept in the head's place, so removal and renaming find the key
    // the part was filed under.
    const char* fileName = m_fileNames.Add(part->m_strFileName, node);
    if (!part->m_strFullSubject.empty()) {
        m_fullSubjects.Add(UpperCopy(part->m_strFullSubject), node);
        // The node counts its parts that have a full subject; RemovePart keeps that count in step.
        ++node->m_nFullSubjects;
    }
    const std::string origStem = StripExtension(part->m_strOrigName);
    if (!origStem.empty()) m_origStems.Add(UpperCopy(origStem), node);
    // The part is filed as its own head, and its duplicates follow as records of the same node.
    AddRecord(node, part, part).pFileName = fileName;
    AddChain(node, part, part->m_pNextDup);
}

void CCatalogueIndex::RemovePart(CFInfo* part) {
    const CRecordPlace& place = part->m_place;
    // A part with no input in its place is not filed, and nothing is touched.
    if (!place.pInput) return;
    CSortInfo* node = place.pNode;
    m_origNames.Remove(part->m_strOrigName, node);
    m_fileNames.Remove(IndexedFileName(place), node);
    if (!part->m_strFullSubject.empty()) {
        m_fullSubjects.Remove(UpperCopy(part->m_strFullSubject), node);
        --node->m_nFullSubjects;
    }
    const std::string origStem = StripExtension(part->m_strOrigName);
    if (!origStem.empty()) m_origStems.Remove(UpperCopy(origStem), node);
    for (CFInfo* record = part; record; record = record->m_pNextDup) ForgetRecord(record);
}

void CCatalogueIndex::AddChain(CSortInfo* node, CFInfo* head, CFInfo* first) {
    for (CFInfo* record = first; record; record = record->m_pNextDup) {
        // Each record is first unfiled from any earlier place, so moving a chain to a new head
        // never files it twice.
        ForgetRecord(record);
        AddRecord(node, head, record);
    }
}

void CCatalogueIndex::RemoveRecord(CFInfo* record) {
    ForgetRecord(record);
}

void CCatalogueIndex::ChangeFileName(CFInfo* part, const std::string& newName) {
    CRecordPlace& place = part->m_place;
    // Only a filed head holds an output-name key; duplicates hold none and are ignored here.
    if (!place.pInput || place.pHead != part) return;
    m_fileNames.Remove(IndexedFileName(place), place.pNode);
    place.pFileName = m_fileNames.Add(newName, place.pNode);
}

void CCatalogueIndex::ChangeInputFile(CFInfo* record, const std::string& newPath) {
    if (!record->m_place.pInput) return;
    // The place is copied before ForgetRecord resets it, so the node, head and held file name
    // carry over to the filing under the new input.
    const CRecordPlace kept = record->m_place;
    ForgetRecord(record);
    record->SetInputFile(newPath);
    AddRecord(kept.pNode, kept.pHead, record).pFileName = kept.pFileName;
}

void CCatalogueIndex::Clear() {
    // The records outlive the index's entries: none may keep a place in them.
    for (auto& [path, records] : m_inputs)
        for (CFInfo* record : records.Records()) record->m_place = CRecordPlace();
    *this = CCatalogueIndex();
}

const CRecordPlace* CCatalogueIndex::Place(const CFInfo* record) const {
    return record->m_place.pInput ? &record->m_place : nullptr;
}

const CInputRecords* CCatalogueIndex::RecordsOf(const std::string& input) const {
    auto it = m_inputs.find(input);
    return it == m_inputs.end() ? nullptr : &it->second;
}

CRecordPlace& CCatalogueIndex::AddRecord(CSortInfo* node, CFInfo* head, CFInfo* record) {
    CRecordPlace& place = record->m_place;
    // The place is reset first, so a refiled record keeps no fields from an earlier filing.
    place = CRecordPlace();
    place.pNode = node;
    place.pHead = head;
    place.llStart = record->m_llStartPos;
    // try_emplace makes an empty list for a new path. The map does not move its elements, so
    // pInput stays valid until the list empties and ForgetRecord erases it.
    auto [input, added] = m_inputs.try_emplace(record->InputFile());
    CInputRecords& records = input->second;
    if (added) records.strPath = record->InputFile();
    place.pInput = &records;
    records.Add(record->m_llStartPos, record);
    const int64_t length = record->m_llEndPos - record->m_llStartPos;
    // llMaxLength only grows, and it stays even after the longest record leaves.
    if (length > records.llMaxLength) records.llMaxLength = length;
    return place;
}

void CCatalogueIndex::ForgetRecord(CFInfo* record) {
    CInputRecords* records = record->m_place.pInput;
    if (!records) return;
    records->Remove(record->m_place.llStart, record);
    // Erasing an emptied input destroys its CInputRecords, so the place is cleared right after and
    // nothing refers to it.
    if (records->Empty()) m_inputs.erase(records->strPath);
    record->m_place = CRecordPlace();
}
