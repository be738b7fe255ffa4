/*
 * Files each finished part into a catalogue node. AddPart drops some parts and names the rest,
 * lets a part read again from an already filed place replace its old record, then joins the part
 * to the node FindNode returns or opens a new node. FindNode combines three searches (RuleOneNode,
 * ExtendedMatchNode and a walk over the nodes with the same subject) and keeps the earliest result
 * by each node's sequence number. AppendNode and RemoveNodeAt keep m_aNodes, m_setNodes, the index
 * and every node's m_nIndex in step. FindPartAt and LastEndOf answer byte-range questions from the
 * index's per-input record lists.
 */
#include "core/catalogue/Catalogue.h"

#include <array>
#include <charconv>
#include <limits>

#include "core/Encoding.h"
#include "core/Host.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/CaseFold.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/Naming.h"
#include "core/catalogue/SortInfo.h"

namespace {

// The largest sequence number, used as "no node"; no sequence is greater, so a walk bounded by it
// runs to the end of its set.
constexpr uint64_t kNoNode = std::numeric_limits<uint64_t>::max();

// Answer ends FindNode's search at once. Candidate is kept only as a fallback, and a later
// Candidate overwrites an earlier one. None rejects the node.
enum class Match { None, Candidate, Answer };

// A node without subject, or a part without one: the node is the part's
// when they share a partial id, or when one of its parts is a copy of the
// part or of its output.
bool MatchesWithoutSubject(const CFInfo& part, const CSortInfo& node) {
    // An empty partial id never decides here, even against a node whose partial id is also empty.
    if (!part.PartialId().empty() && part.PartialId() == node.PartialId()) return true;
    for (int i = 0; i < node.GetSize(); ++i) {
        const CFInfo* q = node.GetAt(i);
        if (part.IsSamePart(*q) || part.IsSameOutput(*q)) return true;
    }
    return false;
}

// The rules for a node whose subject equals the part's. fullSubjectLookup
// tells what FindPartByFullSubject would: -2, -1, or found (0 and up).
template <typename Lookup>
Match MatchSameSubject(const CFInfo& part, const CSortInfo& node,
                       const CCatalogueSettings& settings, bool& sizeConflict,
                       Lookup fullSubjectLookup) {
    // A node may have no parts, so first can be null and then counts as type and encoding 0.
    // FindNode's lookup returns -2 for an empty node, so first is not null by the time the size
    // test reads it.
    const CFInfo* first = node.GetAt(0);
    const int firstEncoding = first ? first->m_nEncoding : 0;
    const int firstType = first ? first->m_nDataType : 0;
    // The result of a failed rule: a node sharing a non-empty partial id stays a Candidate in
    // spite of the conflict.
    const Match otherwise = !part.PartialId().empty() && part.PartialId() == node.PartialId()
                                ? Match::Candidate
                                : Match::None;

    // Types agree when they are equal, or when either one is unknown or text.
    const bool typesAgree = part.m_nDataType == firstType || part.m_nDataType == TYPE_UNKNOWN ||
                            firstType == TYPE_UNKNOWN || part.m_nDataType == TYPE_TXT ||
                            firstType == TYPE_TXT;
    // Types that disagree are forgiven when both sides give the same total above one. For example,
    // part 3 of 12 still fits a node expecting 12.
    if (!typesAgree &&
        !(part.m_nTotal > 1 && node.m_nExpected > 1 && part.m_nTotal == node.m_nExpected))
        return otherwise;
    // Encoding values 0 and 1 never conflict. Two values above 1 must be equal.
    if (firstEncoding > 1 && part.m_nEncoding > 1 && firstEncoding != part.m_nEncoding)
        return otherwise;
    // Totals known on both sides must agree. A part of 5 against a node expecting 6 falls back to
    // otherwise.
    if (part.m_nTotal > 0 && node.m_nExpected > 0 && part.m_nTotal != node.m_nExpected)
        return otherwise;
    // Without extended matching, or without a full subject and encoding, the best possible result
    // is Candidate, never Answer.
    if (!settings.m_bExtendedMatching) return Match::Candidate;
    if (part.m_strFullSubject.empty() || part.m_nEncoding == ENC_NONE) return Match::Candidate;

    // -2 means the node cannot be judged this way (it is empty or holds no full subjects). -1
    // means it holds full subjects, but not this one.
    const int found = fullSubjectLookup(node);
    if (found == -2) return Match::Candidate;
    if (found < 0) return otherwise;
    // Both sides are yEnc and declare sizes that differ, such as 1000 and 2000. sizeConflict stays
    // set for the rest of FindNode's walk, so a later Answer carries FLAG_RENAME.
    if (part.m_nEncoding == ENC_YENC && firstEncoding == ENC_YENC &&
        part.Declared().llFileSize > 0 && first->Declared().llFileSize > 0 &&
        part.Declared().llFileSize != first->Declared().llFileSize) {
        sizeConflict = true;
        return otherwise;
    }
    return Match::Answer;
}

// Visits the nodes of up to three sets in catalogue order, each once, until
// accept says yes; returns that node or null.
template <typename Accept>
CSortInfo* FirstInUnion(const std::array<const CNodeSet*, 3>& sets, Accept accept) {
    // A merge over sets keyed by sequence number. Each round takes the smallest front key, then
    // advances every set whose front has that key. Sets {2,5} and {3,5} visit 2, 3 and 5, with 5
    // visited once.
    std::array<CNodeSet::const_iterator, 3> at{};
    std::array<CNodeSet::const_iterator, 3> end{};
    for (size_t k = 0; k < sets.size(); ++k) {
        if (sets[k]) {
            at[k] = sets[k]->begin();
            end[k] = sets[k]->end();
        }
    }
    for (;;) {
        uint64_t next = kNoNode;
        CSortInfo* node = nullptr;
        for (size_t k = 0; k < sets.size(); ++k) {
            if (sets[k] && at[k] != end[k] && (*at[k]).first < next) {
                next = (*at[k]).first;
                node = (*at[k]).second.pNode;
            }
        }
        if (!node) return nullptr;
        for (size_t k = 0; k < sets.size(); ++k)
            if (sets[k] && at[k] != end[k] && (*at[k]).first == next) ++at[k];
        if (accept(node)) return node;
    }
}

// Upper-cases the part before the last dot, so "a.b.txt" gives "A.B". A name without a dot is used
// whole.
std::string UpperStemAtLastDot(std::string_view name) {
    const size_t dot = name.rfind('.');
    return UpperCopy(dot == std::string_view::npos ? name : name.substr(0, dot));
}

}  // namespace

MyCObArray::MyCObArray(IHost* host, const CCatalogueSettings& settings)
    : m_settings(settings), m_pHost(host) {}

MyCObArray::~MyCObArray() = default;

CSortInfo* MyCObArray::GetAt(int index) const {
    if (index < 0 || index >= GetSize()) return nullptr;
    return m_aNodes[static_cast<size_t>(index)].get();
}

// An index out of range does nothing. The node leaves the index and the set before its owning
// pointer is erased, which destroys it. Later nodes are renumbered, so removing index 2 of 5 turns
// old 3 and 4 into 2 and 3.
void MyCObArray::RemoveNodeAt(int index) {
    CSortInfo* node = GetAt(index);
    if (!node) return;
    m_index.RemoveNode(node);
    m_setNodes.erase(node);
    m_aNodes.erase(m_aNodes.begin() + index);
    for (int i = index; i < GetSize(); ++i) m_aNodes[static_cast<size_t>(i)]->m_nIndex = i;
}

// Sequence numbers start at 1 and only grow, so index sets keep creation order even after removals
// shift m_nIndex.
CSortInfo* MyCObArray::AppendNode() {
    auto node = std::make_unique<CSortInfo>();
    node->m_pOwner = this;
    node->m_nSeq = m_nNextSeq++;
    node->m_nIndex = GetSize();
    m_index.AddNode(node.get());
    m_setNodes.insert(node.get());
    m_aNodes.push_back(std::move(node));
    return m_aNodes.back().get();
}

void MyCObArray::Log(std::string_view text) const {
    if (m_pHost && m_pHost->HasLog()) m_pHost->AppendLog(text);
}

// The set rejects duplicate paths byte-exact. The index returned is the position at insertion and
// shifts when earlier paths are removed.
int MyCObArray::AddInputFile(const std::string& path) {
    if (!m_setInputFiles.insert(path).second) return -1;
    m_aInputFiles.push_back(path);
    return static_cast<int>(m_aInputFiles.size()) - 1;
}

// The parts read from the path are removed even when the path was not listed.
bool MyCObArray::RemoveInputFile(const std::string& path) {
    const bool listed = m_setInputFiles.erase(path) != 0;
    if (listed) {
        for (auto it = m_aInputFiles.begin(); it != m_aInputFiles.end(); ++it) {
            if (*it == path) {
                m_aInputFiles.erase(it);
                break;
            }
        }
    }
    RemovePartsOfInput(path);
    return listed;
}

// Moves every record filed under oldPath to newPath in the index. Nothing happens when the two
// paths are equal or oldPath has no records.
void MyCObArray::RenameInputFile(const std::string& oldPath, const std::string& newPath) {
    const CInputRecords* records = m_index.RecordsOf(oldPath);
    if (!records || oldPath == newPath) return;
    for (CFInfo* record : records->Records()) m_index.ChangeInputFile(record, newPath);
}

// Ownership is taken at once, so every early false return deletes the part. m_strOrigName holds
// the name as read, before any cleaning.
bool MyCObArray::AddPart(CFInfo* raw) {
    if (!raw) return false;
    std::unique_ptr<CFInfo> part(raw);
    part->m_strOrigName = part->m_strFileName;

    if (part->m_nEncoding == ENC_QP && !m_settings.m_bEnableQP) return false;
    if (part->m_nEncoding == ENC_TEXT) return AddTextMessage(std::move(part));

    // For face images, a name is built when none came with the part. m_strOrigName then holds the
    // built name, or the cleaned name.
    if (part->m_nEncoding == ENC_XFACE || part->m_nEncoding == ENC_FACE) {
        if (part->m_strFileName.empty()) {
            const std::string built = FaceBaseName(*part);
            part->m_strFileName = CleanName(built, false, false, m_settings);
            part->m_strOrigName = built;
        } else {
            part->m_strFileName = CleanName(part->m_strFileName, false, false, m_settings);
            part->m_strOrigName = part->m_strFileName;
        }
    }

    // A nameless part with a start marker gets a made name. Only an unknown type passes the part
    // itself to MakeName, and an unknown type without an encoding is deleted.
    if (part->m_strFileName.empty() && part->m_nStarts > 0) {
        if (part->m_nDataType == TYPE_UNKNOWN) {
            if (part->m_nEncoding == ENC_NONE) return false;
            if (part->m_nEncoding == ENC_TEXT || part->m_nEncoding == ENC_QP)
                part->m_nDataType = TYPE_TXT;
            part->m_strFileName =
                MakeName(*this, part->m_nDataType, part->m_strSubject, part.get());
        } else {
            part->m_strFileName = MakeName(*this, part->m_nDataType, part->m_strSubject, nullptr);
        }
    }
    // A part without an encoding but with start or end markers is deleted.
    if (part->m_nEncoding == ENC_NONE && (part->m_nStarts > 0 || part->m_nEnds > 0)) return false;
    if (!part->m_strFileName.empty()) ApplyFilingNameRules(*this, *part);

    // 1 means the part took an old record's place, -1 means it was deleted, and 0 means filing
    // goes on.
    const int rescan = TakeOverRescannedPart(part);
    if (rescan != 0) return rescan > 0;

    // A single part that names no file (two nameless attachments of one
    // message, headerless Base64 bodies) is an output of its own: having no
    // name in common is no claim to be the same file.
    const bool namelessSinglePart = part->m_strOrigName.empty() && part->m_nStarts > 0 &&
                                    part->m_nTotal <= 1 && part->PartialId().empty();
    // A nameless single part skips FindNode and opens a node of its own.
    const int found = namelessSinglePart ? -1 : FindNode(*part);
    LogFoundPart(*part);

    if (found >= 0) {
        CSortInfo* node = GetAt(found);
        const std::string& name = part->m_strFileName;
        // The cleaned name differs from the original, and the node already lists it for a part
        // with another original name, so a new name is made to keep the two apart.
        if (!EqualNoCase(name, part->m_strOrigName) && node->FindByName(name) >= 0 &&
            node->FindByOrigName(part->m_strOrigName) < 0)
            part->m_strFileName = MakeName(*this, part->m_nDataType, name, nullptr);
        if (part->m_nStarts > 0 && !part->m_strFileName.empty()) {
            // Another node that lists the same exact name marks this part for renaming.
            const int listing = FindNodeByName(part->m_strFileName, true, -1);
            if (listing >= 0 && listing != found) part->SetFlag(FLAG_RENAME);
        }
        // A negative placement index means the node did not take the part. The node is marked
        // changed either way.
        const int placed = node->AddPart(part.release());
        node->m_nStatus = STATUS_CHANGED;
        return placed >= 0;
    }

    // With auto-renaming on, a new node whose name stem (extension ignored) is listed elsewhere is
    // marked for renaming.
    if (!m_settings.m_bNoAutoRename && FindNodeByName(part->m_strFileName, false, -1) >= 0)
        part->SetFlag(FLAG_RENAME);
    CSortInfo* node = AppendNode();
    node->InitFromFirstPart(part.release());
    node->m_nStatus = STATUS_CHANGED;
    return true;
}

// Text is dropped only when both limits hold. Three lines and 40 bytes are dropped; three lines
// and 60 bytes are kept.
bool MyCObArray::AddTextMessage(std::unique_ptr<CFInfo> part) {
    // Tiny texts (a signature, an empty body) are not worth an output.
    if (part->m_nEndLine - part->m_nStartLine < 4 && part->m_llEndPos - part->m_llStartPos < 50)
        return false;
    // FindNode runs before the output name is chosen, so it sees the part's own name.
    part->m_nPart = 0;
    const int found = FindNode(*part);

    std::string name;
    const bool html = part->m_nDataType == TYPE_HTM;
    if (html) {
        if (!part->m_strFileName.empty())
            name = CleanName(part->m_strFileName, false, false, m_settings);
        // HTML always gets the .htm extension, and "message1.htm" when no name is left after
        // cleaning.
        name = name.empty() ? "message1.htm" : StripExtension(name) + ".htm";
    } else {
        if (part->m_nDataType == TYPE_UNKNOWN || part->m_nDataType == TYPE_APP) {
            part->m_nDataType = TYPE_TXT;
            // Unknown and application types become text. Setting the ends equal to the starts lets
            // each start marker count as ended.
            part->m_nEnds = part->m_nStarts;
        }
        if (!part->m_strFileName.empty())
            name = CleanName(part->m_strFileName, false, false, m_settings);
        if (name.empty()) name = CleanName(TextMessageBaseName(*part), false, false, m_settings);
        if (name.empty()) name = "message1.txt";
    }

    if (found < 0) {
        part->m_strFileName = name;
        CSortInfo* node = AppendNode();
        node->InitFromFirstPart(part.release());
        // A text message is complete as soon as its node exists.
        node->m_nStatus = STATUS_COMPLETE;
        return true;
    }
    CSortInfo* node = GetAt(found);
    if (node->FindByName(name) >= 0) {
        // Tries numbered names 1 to 100. If all of them are taken, the clashing name stays.
        for (int k = 1; k <= 100; ++k) {
            std::string numbered = NumberedTextName(name, k, html);
            if (node->FindByName(numbered) < 0) {
                name = std::move(numbered);
                break;
            }
        }
    }
    part->m_strFileName = name;
    const int placed = node->AddPart(part.release());
    node->m_nStatus = STATUS_CHANGED;
    return placed >= 0;
}

int MyCObArray::TakeOverRescannedPart(std::unique_ptr<CFInfo>& part) {
    CPartLocation location;
    // Only a record whose range holds the new part's start offset counts as the earlier reading.
    if (!FindPartAt(part->InputFile(), part->m_llStartPos, &location)) return 0;
    CSortInfo* node = location.pNode;
    CFInfo* head = node->GetAt(location.nIndex);
    CFInfo* earlier = head;
    // Follows the duplicate chain down to the record FindPartAt located. A chain shorter than the
    // depth means there is nothing to take over.
    for (int depth = 0; depth < location.nDepth && earlier; ++depth) earlier = earlier->m_pNextDup;
    if (!earlier) return 0;

    // When the end offset is unchanged, a copy of the chain head is deleted, and any other part is
    // filed normally.
    if (earlier->m_llEndPos == part->m_llEndPos) {
        // The same bytes read again.
        if (part->IsSamePart(*head) ||
            (part->m_llStartPos == head->m_llStartPos && part->m_llEndPos == head->m_llEndPos))
            return -1;
        return 0;
    }

    // The part has grown or shrunk since: the new record takes its place,
    // with what extraction knew about it.
    part->m_llByteStart = earlier->m_llByteStart;
    // Keeps the earlier record's flags, adds the new part's flags above the low six bits and
    // clears FLAG_NOSTREAM. Earlier 0x05 and new 0x43 give 0x45.
    part->m_nFlags = (earlier->m_nFlags | (part->m_nFlags & ~63u)) & ~uint32_t{FLAG_NOSTREAM};
    node->m_nStatus = STATUS_CHANGED;
    if (earlier == head) {
        // The output keeps the name it is listed under.
        if (!head->m_strFileName.empty()) part->m_strFileName = head->m_strFileName;
        node->ReplaceAt(location.nIndex, part.release(), true).reset();
        return 1;
    }
    // The earlier duplicate is deleted, and the new part goes on to be filed as usual.
    node->UnlinkDuplicate(location.nIndex, earlier).reset();
    return 0;
}

void MyCObArray::LogFoundPart(const CFInfo& part) const {
    if (!m_pHost || !m_pHost->HasLog()) return;
    // A line per part found: built in two buffers kept for it, as a scan of
    // many small parts logs one line after another.
    const std::string_view name =
        part.m_strFileName.empty() ? std::string_view("------------") : part.m_strFileName;
    const std::string& subject =
        part.m_strFullSubject.empty() ? part.m_strSubject : part.m_strFullSubject;
    std::string& what = m_foundLine.what;
    what.clear();
    what.append(name).append("\t[ ").append(subject).append(" ]");
    char numbers[32];
    // Writes the part number, a slash and the total, for example "3/12". The part number may use
    // at most 12 characters.
    char* end = std::to_chars(numbers, numbers + 12, part.m_nPart).ptr;
    *end++ = '/';
    end = std::to_chars(end, numbers + sizeof numbers, part.m_nTotal).ptr;
    std::string& line = m_foundLine.line;
    line.clear();
    AppendFormatted(line, MSG_FOUND_PART, what,
                    std::string_view(numbers, static_cast<size_t>(end - numbers)));
    Log(line);
}

// Works on a copy named as AddPart would name it, so FindNode sees the same name without the
// caller's part changing.
int MyCObArray::InheritEncoding(const CFInfo& part) {
    CFInfo copy;
    copy.CopyFrom(part);
    if (!copy.m_strFileName.empty())
        copy.m_strFileName = CleanName(copy.m_strFileName, false, false, m_settings);
    if (copy.m_strFileName.empty() && copy.m_nStarts > 0 && copy.m_nDataType != TYPE_UNKNOWN)
        copy.m_strFileName = MakeName(*this, copy.m_nDataType, copy.m_strSubject, nullptr);
    const int found = FindNode(copy);
    if (found < 0) return 0;
    const CSortInfo* node = GetAt(found);
    int encoding = 0;
    // Keeps the last non-zero encoding up to and including the first part whose number reaches the
    // given part's. For parts 1 (encoding 3), 2 (encoding 0) and 4, part 3 inherits 3.
    for (int i = 0; i < node->GetSize(); ++i) {
        const CFInfo* q = node->GetAt(i);
        if (q->m_nEncoding != 0) encoding = q->m_nEncoding;
        if (q->m_nPart >= part.m_nPart) break;
    }
    return encoding;
}

int MyCObArray::RuleOneNode(const CFInfo& part) const {
    // With a subject, only nodes without one are judged by these rules.
    const CNodeSet& noSubject = m_index.NodesWithoutSubject();
    // A part with a subject can only match a node without one, so an empty set of such nodes ends
    // the search.
    if (!part.m_strSubject.empty() && noSubject.Empty()) return -1;

    // A node can only match by partial id, original name or file name, so only these three sets
    // are searched. An empty partial id gives no set.
    const std::array<const CNodeSet*, 3> sets = {
        part.PartialId().empty() ? nullptr : m_index.NodesWithPartialId(part.PartialId()),
        m_index.NodesWithOrigName(part.m_strOrigName),
        m_index.NodesWithFileName(part.m_strFileName)};
    auto matches = [&](CSortInfo* node) { return MatchesWithoutSubject(part, *node); };

    CSortInfo* node = nullptr;
    if (part.m_strSubject.empty()) {
        node = FirstInUnion(sets, matches);
    } else {
        size_t unionSize = 0;
        for (const CNodeSet* set : sets) unionSize += set ? set->Size() : 0;
        // Both walks go in catalogue order and find the same first node, so the smaller one is
        // chosen. That is the nodes without a subject, or the three sets added together.
        if (noSubject.Size() <= unionSize) {
            for (const auto& [seq, member] : noSubject) {
                CSortInfo* candidate = member.pNode;
                bool listed = false;
                for (const CNodeSet* set : sets)
                    listed = listed || (set && set->Contains(candidate));
                if (listed && matches(candidate)) {
                    node = candidate;
                    break;
                }
            }
        } else {
            node = FirstInUnion(sets,
                                [&](CSortInfo* n) { return n->Subject().empty() && matches(n); });
        }
    }
    return node ? node->m_nIndex : -1;
}

int MyCObArray::ExtendedMatchNode(const CFInfo& part) const {
    // Requires extended matching, a full subject, an encoding and more than one part in the group.
    if (!m_settings.m_bExtendedMatching || part.m_strFullSubject.empty() ||
        part.m_nEncoding == ENC_NONE || part.m_nGroupTotal <= 1)
        return -1;
    const CNodeSet* set = m_index.NodesWithFullSubject(UpperCopy(part.m_strFullSubject));
    if (!set) return -1;
    for (const auto& [seq, member] : *set) {
        const CSortInfo* node = member.pNode;
        // Finds the first node with the same full subject under a different non-empty subject and
        // the same group total.
        if (!node->Subject().empty() && !EqualNoCase(node->Subject(), part.m_strSubject) &&
            node->m_nGroupTotal == part.m_nGroupTotal)
            return node->m_nIndex;
    }
    return -1;
}

int MyCObArray::FindNode(CFInfo& part) const {
    // The nodes fall into three kinds by their subject; each kind is found
    // through its own index, and the earliest answer in catalogue order wins,
    // as a walk over all nodes would find it.
    int answer = RuleOneNode(part);
    if (part.m_strSubject.empty()) return answer;

    const int extended = ExtendedMatchNode(part);
    if (extended >= 0 && (answer < 0 || extended < answer)) answer = extended;
    // The sequence number of the best answer so far. With no answer it is kNoNode, so the walk
    // below runs to the end.
    const uint64_t answerSeq = answer >= 0 ? GetAt(answer)->m_nSeq : kNoNode;

    const CNodeSet* sameSubject = m_index.NodesWithSubject(UpperCopy(part.m_strSubject));
    if (!sameSubject) return answer;
    // The nodes holding a part of the same full subject, looked up once when
    // first needed.
    const CNodeSet* withFullSubject = nullptr;
    bool lookedUp = false;
    // The nodes with this full subject are looked up once, on first need, and kept for the rest of
    // the walk.
    auto lookup = [&](const CSortInfo& node) {
        if (node.IsEmpty()) return -2;
        if (!lookedUp) {
            withFullSubject = m_index.NodesWithFullSubject(UpperCopy(part.m_strFullSubject));
            lookedUp = true;
        }
        if (withFullSubject && withFullSubject->Contains(&node)) return 0;
        // A node holding no full subjects cannot be judged by one and returns -2.
        return node.m_nFullSubjects > 0 ? -1 : -2;
    };

    int candidate = -1;
    bool sizeConflict = false;
    for (const auto& [seq, member] : *sameSubject) {
        // Nodes created after the current answer cannot come first. A node equal to it is still
        // tested.
        if (seq > answerSeq) break;  // the search has ended at an earlier node
        const CSortInfo* node = member.pNode;
        const Match match = MatchSameSubject(part, *node, m_settings, sizeConflict, lookup);
        if (match == Match::Answer) {
            if (sizeConflict) part.SetFlag(FLAG_RENAME);
            return node->m_nIndex;
        }
        if (match == Match::Candidate) candidate = node->m_nIndex;
    }
    // A same-subject Candidate counts only when no other search gave an answer.
    return answer >= 0 ? answer : candidate;
}

int MyCObArray::FindNodeByName(std::string_view name, bool exact, int start) const {
    if (name.empty()) return -1;
    const CNodeSet* set = exact ? m_index.NodesListingName(UpperCopy(name))
                                : m_index.NodesListingStem(UpperStemAtLastDot(name));
    if (!set) return -1;
    // Sequence 0 lies before every node, so a negative or too large start searches from the first
    // node.
    const uint64_t after = start >= 0 && start < GetSize() ? GetAt(start)->m_nSeq : 0;
    const CSortInfo* node = set->FirstAfter(after);
    return node ? node->m_nIndex : -1;
}

// Among all records whose range holds the offset, the best has the lowest node index, then the
// lowest part index, then the smallest chain depth.
bool MyCObArray::FindPartAt(const std::string& input, int64_t offset,
                            CPartLocation* location) const {
    const CInputRecords* records = m_index.RecordsOf(input);
    if (!records || records->Empty()) return false;
    bool found = false;
    CPartLocation best;
    int bestNode = 0;
    // Records are sorted by start; none is longer than the longest ever
    // filed, so the walk back from the offset can stop there.
    auto it = records->FirstAfter(offset);
    while (it != records->AllEntries().begin()) {
        --it;
        // No record is longer than llMaxLength, so one starting that far back or farther cannot
        // reach the offset.
        if (offset - it->llStart >= records->llMaxLength) break;
        const CFInfo* record = it->pRecord;
        if (!record || record->m_llStartPos > offset || offset >= record->m_llEndPos) continue;
        const CRecordPlace* place = m_index.Place(record);
        if (!place) continue;
        CSortInfo* node = place->pNode;
        const int index = node->IndexOfPart(place->pHead);
        int depth = 0;
        for (const CFInfo* r = place->pHead; r && r != record; r = r->m_pNextDup) ++depth;
        const bool better =
            !found || node->m_nIndex < bestNode ||
            (node->m_nIndex == bestNode &&
             (index < best.nIndex || (index == best.nIndex && depth < best.nDepth)));
        if (better) {
            found = true;
            best = {node, index, depth};
            bestNode = node->m_nIndex;
        }
    }
    if (found && location) *location = best;
    return found;
}

bool MyCObArray::LastEndOf(const std::string& input, bool second, int64_t* endPos,
                           int* endLine) const {
    const CInputRecords* records = m_index.RecordsOf(input);
    if (!records) return false;
    const CFInfo* last = nullptr;
    const CFInfo* beforeLast = nullptr;
    for (const auto& [start, record] : records->AllEntries()) {
        if (!record) continue;  // a gap
        const CRecordPlace* place = m_index.Place(record);
        if (!place || place->pHead != record) continue;  // chained duplicates do not count
        // Keeps the two largest end offsets among chain heads. Ends 100, 300 and 200 give last 300
        // and beforeLast 200. An end equal to last's can become beforeLast.
        if (!last || record->m_llEndPos > last->m_llEndPos) {
            beforeLast = last;
            last = record;
        } else if (!beforeLast || record->m_llEndPos > beforeLast->m_llEndPos) {
            beforeLast = record;
        }
    }
    const CFInfo* chosen = second ? beforeLast : last;
    if (!chosen) return false;
    if (endPos) *endPos = chosen->m_llEndPos;
    if (endLine) *endLine = chosen->m_nEndLine;
    return true;
}

bool MyCObArray::ContainsNode(const CSortInfo* node) const {
    return node && m_setNodes.count(node) != 0;
}

// m_nNextSeq is not reset, so new nodes keep getting larger sequence numbers.
void MyCObArray::Clear() {
    m_index.Clear();
    m_setNodes.clear();
    m_aNodes.clear();
    m_aInputFiles.clear();
    m_setInputFiles.clear();
}

bool MyCObArray::IsNameListed(std::string_view name) const {
    return m_index.NodesListingName(UpperCopy(name)) != nullptr;
}

bool MyCObArray::IsStemListed(std::string_view stem) const {
    // The stem is not upper-cased, so this test is byte-exact.
    return m_index.NodesListingExactStem(std::string(stem)) != nullptr;
}

// Returns the first part in catalogue order, other than self and parts marked for renaming, whose
// original stem matches ignoring case and whose output extension differs from the one given.
const CFInfo* MyCObArray::FindSiblingPart(std::string_view origStem, std::string_view extension,
                                          const CFInfo* self) const {
    const CNodeSet* set = m_index.NodesWithOrigStem(UpperCopy(origStem));
    if (!set) return nullptr;
    for (const auto& [seq, member] : *set) {
        const CSortInfo* node = member.pNode;
        for (int i = 0; i < node->GetSize(); ++i) {
            const CFInfo* q = node->GetAt(i);
            if (q == self || q->TestFlag(FLAG_RENAME)) continue;
            if (!EqualNoCase(StripExtension(q->m_strOrigName), origStem)) continue;
            const std::string_view ownExtension =
                std::string_view(q->m_strFileName).substr(StripExtension(q->m_strFileName).size());
            if (!EqualNoCase(ownExtension, extension)) return q;
        }
    }
    return nullptr;
}
