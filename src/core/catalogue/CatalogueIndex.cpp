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
    const size_t dot = name.rfind('.');
    return UpperCopy(dot == std::string::npos ? std::string_view(name)
                                              : std::string_view(name).substr(0, dot));
}

// The output name a node part was indexed under; a record filed in a chain
// has none, and stands for the empty name.
const std::string& IndexedFileName(const CRecordPlace& place) {
    static const std::string none;
    return place.pFileName ? *place.pFileName : none;
}

}  // namespace

CNodeSet::const_iterator& CNodeSet::const_iterator::operator++() {
    if (m_single.pNode)
        m_single = {nullptr, 0};
    else
        ++m_it;
    return *this;
}

uint64_t CNodeSet::SeqOf(const CSortInfo* node) {
    return node->m_nSeq;
}

CNodeSet::const_iterator CNodeSet::begin() const {
    const_iterator it;
    if (m_pMore)
        it.m_it = m_pMore->begin();
    else
        it.m_single = m_single;
    return it;
}

CNodeSet::const_iterator CNodeSet::end() const {
    const_iterator it;
    if (m_pMore) it.m_it = m_pMore->end();
    return it;
}

void CNodeSet::Add(CSortInfo* node) {
    if (!m_pMore) {
        if (!m_single.pNode) {
            m_single = {node, 1};
            return;
        }
        if (m_single.pNode == node) {
            ++m_single.nCount;
            return;
        }
        m_pMore = std::make_unique<Items>();
        m_pMore->emplace(m_single.pNode->m_nSeq, m_single);
        m_single = {nullptr, 0};
    }
    auto [it, inserted] = m_pMore->try_emplace(node->m_nSeq, Member{node, 0});
    ++it->second.nCount;
}

void CNodeSet::Remove(CSortInfo* node) {
    if (!m_pMore) {
        if (m_single.pNode == node && --m_single.nCount <= 0) m_single = {nullptr, 0};
        return;
    }
    auto it = m_pMore->find(node->m_nSeq);
    if (it == m_pMore->end()) return;
    if (--it->second.nCount <= 0) m_pMore->erase(it);
    if (m_pMore->empty()) m_pMore.reset();
}

bool CNodeSet::Contains(const CSortInfo* node) const {
    if (m_pMore) return m_pMore->count(node->m_nSeq) != 0;
    return m_single.pNode == node;
}

CSortInfo* CNodeSet::FirstAfter(uint64_t seq) const {
    if (m_pMore) {
        auto it = m_pMore->upper_bound(seq);
        return it == m_pMore->end() ? nullptr : it->second.pNode;
    }
    return m_single.pNode && m_single.pNode->m_nSeq > seq ? m_single.pNode : nullptr;
}

void CKeyedNodes::Remove(const std::string& key, CSortInfo* node) {
    auto it = m_map.find(key);
    if (it == m_map.end()) return;
    it->second.Remove(node);
    if (it->second.Empty()) m_map.erase(it);
}

const CNodeSet* CKeyedNodes::Find(const std::string& key) const {
    auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : &it->second;
}

void CInputRecords::Add(int64_t start, CFInfo* record) {
    // Records mostly arrive in the order of their offsets.
    auto at = m_entries.end();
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
    auto at = std::lower_bound(m_entries.begin(), m_entries.end(), start,
                               [](const Entry& e, int64_t value) { return e.llStart < value; });
    for (; at != m_entries.end() && at->llStart == start; ++at) {
        if (at->pRecord != record) continue;
        at->pRecord = nullptr;
        --m_nRecords;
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
    const std::string* fileName = m_fileNames.Add(part->m_strFileName, node);
    if (!part->m_strFullSubject.empty()) {
        m_fullSubjects.Add(UpperCopy(part->m_strFullSubject), node);
        ++node->m_nFullSubjects;
    }
    const std::string origStem = StripExtension(part->m_strOrigName);
    if (!origStem.empty()) m_origStems.Add(UpperCopy(origStem), node);
    AddRecord(node, part, part).pFileName = fileName;
    AddChain(node, part, part->m_pNextDup);
}

void CCatalogueIndex::RemovePart(CFInfo* part) {
    const CRecordPlace& place = part->m_place;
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
        ForgetRecord(record);
        AddRecord(node, head, record);
    }
}

void CCatalogueIndex::RemoveRecord(CFInfo* record) {
    ForgetRecord(record);
}

void CCatalogueIndex::ChangeFileName(CFInfo* part, const std::string& newName) {
    CRecordPlace& place = part->m_place;
    if (!place.pInput || place.pHead != part) return;
    m_fileNames.Remove(IndexedFileName(place), place.pNode);
    place.pFileName = m_fileNames.Add(newName, place.pNode);
}

void CCatalogueIndex::ChangeInputFile(CFInfo* record, const std::string& newPath) {
    if (!record->m_place.pInput) return;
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
    place = CRecordPlace();
    place.pNode = node;
    place.pHead = head;
    place.llStart = record->m_llStartPos;
    auto [input, added] = m_inputs.try_emplace(record->InputFile());
    CInputRecords& records = input->second;
    if (added) records.strPath = record->InputFile();
    place.pInput = &records;
    records.Add(record->m_llStartPos, record);
    const int64_t length = record->m_llEndPos - record->m_llStartPos;
    if (length > records.llMaxLength) records.llMaxLength = length;
    return place;
}

void CCatalogueIndex::ForgetRecord(CFInfo* record) {
    CInputRecords* records = record->m_place.pInput;
    if (!records) return;
    records->Remove(record->m_place.llStart, record);
    if (records->Empty()) m_inputs.erase(records->strPath);
    record->m_place = CRecordPlace();
}
