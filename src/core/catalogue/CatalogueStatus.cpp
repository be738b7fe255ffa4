// The catalogue's upkeep: the final pass after every scan or change from
// outside, and the removal of an input file's parts or of one output file.

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Host.h"
#include "core/catalogue/CaseFold.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/Naming.h"
#include "core/catalogue/SortInfo.h"

namespace {

void CountRemoval(CSortInfo& node, const CFInfo& part) {
    if (part.m_nPart > 0 && node.m_nFound > 0) --node.m_nFound;
    node.m_nStatus = STATUS_CHANGED;
}

}  // namespace

void MyCObArray::FinalPass() {
    const bool noAutoRename = m_settings.m_bNoAutoRename;
    // Parts to be renamed give up their entries first, so the unique names
    // made below never collide with the names they are about to lose.
    for (const auto& owned : m_aNodes) {
        CSortInfo& node = *owned;
        for (int k = 0; k < node.GetSize(); ++k) {
            CFInfo& part = *node.GetAt(k);
            if (part.TestFlag(FLAG_RENAME) && !noAutoRename) {
                node.DropNamedEntriesOf(&part);
                // Only a changed node is renamed below; a node that lost an
                // entry has changed, or its output would stay unlisted.
                node.m_nStatus = STATUS_CHANGED;
            }
            if (part.TestFlag(FLAG_DETECTEXT)) ApplyDetectedExtension(node, part);
        }
    }

    // The host's pump may run commands; the nodes are looked up afresh
    // after every pump.
    for (int i = 0; i < GetSize(); ++i) {
        CSortInfo& node = *GetAt(i);
        if (node.m_nStatus == STATUS_CHANGED) {
            node.m_nListState = 0;
            for (int k = 0; k < node.GetSize(); ++k) {
                CFInfo& part = *node.GetAt(k);
                if (part.TestFlag(FLAG_RENAME)) ApplyUniqueRename(*this, node, part);
            }
            node.EvaluateStatus();
        }
        if (m_pHost) {
            const int nodes = GetSize();
            if (nodes > 1) m_pHost->SetProgress(static_cast<int>(int64_t{100} * i / (nodes - 1)));
            m_pHost->PumpMessages();
        }
    }
    if (m_pHost) m_pHost->SetProgress(-1);
}

bool MyCObArray::ReplaceByOtherCopy(CSortInfo* node, CFInfo* part, const std::string& removedInput,
                                    std::vector<std::unique_ptr<CFInfo>>& removed) {
    bool anyOther = false;
    for (CFInfo* copy = part->m_pNextDup; copy; copy = copy->m_pNextDup)
        anyOther = anyOther || copy->InputFile() != removedInput;
    if (!anyOther) return false;

    // Take the whole chain out of the index, keep the copies from other
    // inputs in their order and set the rest aside.
    std::vector<CFInfo*> others;
    CFInfo* copy = part->m_pNextDup;
    part->m_pNextDup = nullptr;
    while (copy) {
        CFInfo* next = copy->m_pNextDup;
        copy->m_pNextDup = nullptr;
        m_index.RemoveRecord(copy);
        if (copy->InputFile() != removedInput)
            others.push_back(copy);
        else
            removed.emplace_back(copy);
        copy = next;
    }
    for (size_t k = 0; k + 1 < others.size(); ++k) others[k]->m_pNextDup = others[k + 1];

    CFInfo* heir = others.front();
    // The output keeps the name it is listed under.
    if (!part->m_strFileName.empty()) heir->m_strFileName = part->m_strFileName;
    removed.push_back(node->ReplaceAt(node->IndexOfPart(part), heir, false));
    node->m_nStatus = STATUS_CHANGED;
    return true;
}

void MyCObArray::RemovePartsOfInput(const std::string& path) {
    // Every record read from the input: parts of nodes, and copies chained
    // behind parts read elsewhere.
    std::vector<CFInfo*> records;
    if (const CInputRecords* found = m_index.RecordsOf(path)) records = found->Records();
    std::unordered_map<CSortInfo*, std::unordered_set<const CFInfo*>> doomed;
    // Records taken out are deleted after the walk, so every pointer the
    // walk still meets stays valid.
    std::vector<std::unique_ptr<CFInfo>> removed;
    for (CFInfo* record : records) {
        const CRecordPlace* place = m_index.Place(record);
        if (!place) continue;  // gone with a part handled before
        CSortInfo* node = place->pNode;
        CFInfo* head = place->pHead;
        if (head != record) {
            // A copy behind a part of this input goes with that part below.
            if (head->InputFile() == path) continue;
            removed.push_back(node->UnlinkDuplicate(node->IndexOfPart(head), record));
            continue;
        }
        if (ReplaceByOtherCopy(node, record, path, removed)) continue;
        CountRemoval(*node, *record);
        doomed[node].insert(record);
    }
    for (auto& [node, parts] : doomed) node->DeleteParts(parts);

    RemoveEmptyNodes();
    for (const auto& node : m_aNodes)
        if (node->m_nStatus == STATUS_CHANGED) node->RebuildNames();
}

int MyCObArray::RemoveOutput(std::string_view name, CSortInfo* node, const CFInfo* given) {
    if (name.empty() || !node) return -1;
    if (!ContainsNode(node)) return 0;

    // A first part of another node counts as none.
    const int at = given ? node->IndexOfPart(given) : -1;
    const CFInfo* first = at >= 0 ? given : nullptr;
    const int from = at >= 0 ? at : 0;
    // The parts are marked during the walk and deleted together after it;
    // the walk only ever looks forward, at parts not marked yet.
    const std::unordered_set<const CFInfo*> named(node->NamedParts().begin(),
                                                  node->NamedParts().end());
    std::unordered_set<const CFInfo*> doomed;
    bool removing = false;
    for (int i = from; i < node->GetSize(); ++i) {
        const CFInfo* part = node->GetAt(i);
        // With a first part given, the next output's named part ends the walk
        // once the node has changed (always so once removing has begun).
        if (first && node->m_nStatus == STATUS_CHANGED && part != first && named.count(part) != 0)
            break;
        if (!removing) {
            if (part->m_strFileName != name) continue;
            removing = true;
            CountRemoval(*node, *part);
            doomed.insert(part);
            // A header or text part of number 0 introduces the file.
            if (i > 0 && node->GetAt(i - 1)->m_nPart == 0) doomed.insert(node->GetAt(i - 1));
            continue;
        }
        if (!part->m_strFileName.empty() && !EqualNoCase(part->m_strFileName, name)) break;
        CountRemoval(*node, *part);
        doomed.insert(part);
    }
    if (doomed.empty()) {
        // Outputs without a file name are listed by their subject.
        for (int i = 0; i < node->GetSize(); ++i)
            if (node->GetAt(i)->m_strSubject == name) doomed.insert(node->GetAt(i));
        if (!doomed.empty()) node->m_nStatus = STATUS_CHANGED;
    }
    node->DeleteParts(doomed);

    if (node->IsEmpty())
        RemoveNodeAt(node->m_nIndex);
    else
        node->RebuildNames();
    return doomed.empty() ? 0 : 1;
}

void MyCObArray::RemoveEmptyNodes() {
    size_t kept = 0;
    for (size_t i = 0; i < m_aNodes.size(); ++i) {
        CSortInfo* node = m_aNodes[i].get();
        if (node->IsEmpty()) {
            m_index.RemoveNode(node);
            m_setNodes.erase(node);
            m_aNodes[i].reset();
            continue;
        }
        node->m_nIndex = static_cast<int>(kept);
        if (kept != i) m_aNodes[kept] = std::move(m_aNodes[i]);
        ++kept;
    }
    m_aNodes.resize(kept);
}
