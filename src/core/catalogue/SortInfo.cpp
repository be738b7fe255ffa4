/*
 * Files parts into a sort node. AddPart sends each new part through PlacePart, PlaceAmongParts,
 * ExchangeNumbers, PlaceByName and then SettleDuplicate or KeepBothCopies, which place it by
 * encoding, output name and part number, swap counters that were read the wrong way round, and
 * choose between duplicates. Every change to the part array, the output names, the subject or the
 * partial id is also passed to the owning catalogue's index when the node has an owner. The output
 * names and their named parts are parallel vectors that the name operations keep the same length.
 * A step that swaps counters sets *again and returns -1, and AddPart then places the part afresh.
 */
#include "core/catalogue/SortInfo.h"

#include "core/Encoding.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/CaseFold.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/FileTypes.h"

namespace {

// Used by Settings() for a node without an owner.
const CCatalogueSettings kDefaultSettings;

// Swapping the counters of a part re-runs the placement; a few rounds settle
// any real posting, and the bound keeps hostile counters from cycling.
constexpr int kMaxPlacementRounds = 8;

// Placing a part walks the node's parts, and chaining a duplicate walks the
// chain: bounded, so that an input of millions of tiny parts of one file
// cannot make filing them take quadratic time. No posting has more parts,
// and no part is posted this often.
constexpr int kMostPartsPerNode = 65536;
constexpr int kMostDuplicates = 1000;

// Counts the records chained behind head, not head itself, and stops counting at kMostDuplicates.
int ChainLength(const CFInfo* head) {
    int n = 0;
    for (const CFInfo* p = head->m_pNextDup; p && n < kMostDuplicates; p = p->m_pNextDup) ++n;
    return n;
}

// ENC_NONE or ENC_TEXT on either side matches any encoding; otherwise the two encodings must be
// equal.
bool CompatibleEncodings(int a, int b) {
    return a == ENC_NONE || a == ENC_TEXT || b == ENC_NONE || b == ENC_TEXT || a == b;
}

// The part already in the node that carries the new part's number. For a
// swapped existing part and a new one that is not swapped, the counters in
// the same place of their subjects are compared, so the exchange can swap
// the new part too.
bool CarriesSameNumber(const CFInfo& existing, const CFInfo& part) {
    // The new part's number is then compared with the group number, which is where a swapped part
    // holds its original part number.
    if (existing.m_bSwapped && !part.m_bSwapped) return existing.m_nGroup == part.m_nPart;
    return existing.m_nPart == part.m_nPart;
}

// The number of input lines the part spans, used by SettleDuplicate to compare two copies.
unsigned LineCount(const CFInfo& part) {
    return static_cast<unsigned>(part.m_nEndLine - part.m_nStartLine);
}

}  // namespace

CSortInfo::CSortInfo() = default;

CSortInfo::~CSortInfo() = default;

const CCatalogueSettings& CSortInfo::Settings() const {
    return m_pOwner ? m_pOwner->Settings() : kDefaultSettings;
}

void CSortInfo::Log(std::string_view text) const {
    if (m_pOwner) m_pOwner->Log(text);
}

// Returns nullptr for any index outside the array, so callers may probe past either end.
CFInfo* CSortInfo::GetAt(int index) const {
    if (index < 0 || index >= GetSize()) return nullptr;
    return m_aParts[static_cast<size_t>(index)].get();
}

// An out-of-range index is clamped, so -5 inserts at the front and a too-large index appends. The
// index learns of the part only after it is in the array.
void CSortInfo::InsertAt(int index, CFInfo* part) {
    if (!part) return;
    if (index < 0) index = 0;
    if (index > GetSize()) index = GetSize();
    m_aParts.insert(m_aParts.begin() + index, std::unique_ptr<CFInfo>(part));
    if (m_pOwner) m_pOwner->Index().AddPart(this, part);
}

int CSortInfo::Add(CFInfo* part) {
    InsertAt(GetSize(), part);
    return GetSize() - 1;
}

// The index entry is removed first, and then the output names carried by the part are dropped,
// which tells the index about each name through RemoveNameAt.
std::unique_ptr<CFInfo> CSortInfo::DetachAt(int index) {
    if (index < 0 || index >= GetSize()) return nullptr;
    std::unique_ptr<CFInfo> part = std::move(m_aParts[static_cast<size_t>(index)]);
    m_aParts.erase(m_aParts.begin() + index);
    if (m_pOwner) m_pOwner->Index().RemovePart(part.get());
    DropNamedEntriesOf(part.get());
    return part;
}

void CSortInfo::DeleteAt(int index) {
    DetachAt(index).reset();
}

// An index outside the array does not fail: the part is appended and nothing is handed back. With
// takeChain, the old part's duplicate chain is attached to the end of the new part's own chain and
// cut from the old part, so the records are never owned twice.
std::unique_ptr<CFInfo> CSortInfo::ReplaceAt(int index, CFInfo* part, bool takeChain) {
    if (!part) return nullptr;
    if (index < 0 || index >= GetSize()) {
        Add(part);
        return nullptr;
    }
    CFInfo* old = m_aParts[static_cast<size_t>(index)].get();
    if (m_pOwner) m_pOwner->Index().RemovePart(old);
    if (takeChain && old->m_pNextDup) {
        CFInfo* tail = part;
        while (tail->m_pNextDup) tail = tail->m_pNextDup;
        tail->m_pNextDup = old->m_pNextDup;
        old->m_pNextDup = nullptr;
    }
    std::unique_ptr<CFInfo> replaced = std::move(m_aParts[static_cast<size_t>(index)]);
    m_aParts[static_cast<size_t>(index)].reset(part);
    // The output names that pointed at the old part now point at its replacement, before the index
    // sees the new part.
    MoveNamedEntries(old, part);
    if (m_pOwner) m_pOwner->Index().AddPart(this, part);
    return replaced;
}

// The loser is recorded under the head of the winner's place, because the winner may itself sit
// inside a chain. Without an owner the chain link is the only change.
void CSortInfo::ChainDuplicate(CFInfo* winner, CFInfo* loser) {
    if (!winner || !loser) return;
    winner->AppendDuplicate(loser);
    if (!m_pOwner) return;
    const CRecordPlace* place = m_pOwner->Index().Place(winner);
    m_pOwner->Index().AddChain(this, place ? place->pHead : winner, loser);
}

// The walk starts at the part at index and follows its chain until it reaches the record just
// before duplicate. If duplicate is not in that chain, or is null, nothing changes and nullptr is
// returned. Ownership of the unlinked record passes to the caller.
std::unique_ptr<CFInfo> CSortInfo::UnlinkDuplicate(int index, CFInfo* duplicate) {
    CFInfo* previous = GetAt(index);
    while (previous && previous->m_pNextDup != duplicate) previous = previous->m_pNextDup;
    if (!previous || !duplicate) return nullptr;
    previous->m_pNextDup = duplicate->m_pNextDup;
    duplicate->m_pNextDup = nullptr;
    if (m_pOwner) m_pOwner->Index().RemoveRecord(duplicate);
    return std::unique_ptr<CFInfo>(duplicate);
}

// The index is told before the name is assigned, so it still sees the old name on the part.
void CSortInfo::SetPartFileName(CFInfo* part, std::string name) {
    if (!part) return;
    if (m_pOwner) m_pOwner->Index().ChangeFileName(part, name);
    part->m_strFileName = std::move(name);
}

// The old subject is moved out first so that the index receives both the old and the new subject.
void CSortInfo::SetSubject(std::string subject) {
    const std::string old = std::move(m_strSubject);
    m_strSubject = std::move(subject);
    if (m_pOwner) m_pOwner->Index().ChangeSubject(this, old, m_strSubject);
}

void CSortInfo::SetPartialId(std::string partialId) {
    const std::string old = std::move(m_strPartialId);
    m_strPartialId = std::move(partialId);
    if (m_pOwner) m_pOwner->Index().ChangePartialId(this, old, m_strPartialId);
}

void CSortInfo::AddName(std::string name, CFInfo* part) {
    if (m_pOwner) m_pOwner->Index().AddName(this, name);
    m_aNames.push_back(std::move(name));
    m_aNamedParts.push_back(part);
}

// The name and its named part are erased together to keep the two vectors aligned.
void CSortInfo::RemoveNameAt(int index) {
    if (index < 0 || index >= NameCount()) return;
    if (m_pOwner) m_pOwner->Index().RemoveName(this, m_aNames[static_cast<size_t>(index)]);
    m_aNames.erase(m_aNames.begin() + index);
    m_aNamedParts.erase(m_aNamedParts.begin() + index);
}

// The index drops the old spelling before the entry is overwritten.
void CSortInfo::SetNameAt(int index, std::string name) {
    if (index < 0 || index >= NameCount()) return;
    std::string& entry = m_aNames[static_cast<size_t>(index)];
    if (m_pOwner) {
        m_pOwner->Index().RemoveName(this, entry);
        m_pOwner->Index().AddName(this, name);
    }
    entry = std::move(name);
}

void CSortInfo::SetNamedPartAt(int index, CFInfo* part) {
    if (index < 0 || index >= NameCount()) return;
    m_aNamedParts[static_cast<size_t>(index)] = part;
}

void CSortInfo::ClearNames() {
    if (m_pOwner)
        for (const std::string& name : m_aNames) m_pOwner->Index().RemoveName(this, name);
    m_aNames.clear();
    m_aNamedParts.clear();
}

// The first output name equal to name ignoring case, or -1.
int CSortInfo::IndexOfNameNoCase(std::string_view name) const {
    for (int i = 0; i < NameCount(); ++i)
        if (EqualNoCase(m_aNames[static_cast<size_t>(i)], name)) return i;
    return -1;
}

// Walks backwards so that erasing an entry does not shift entries still to be visited.
void CSortInfo::DropNamedEntriesOf(const CFInfo* part) {
    for (int i = NameCount() - 1; i >= 0; --i)
        if (m_aNamedParts[static_cast<size_t>(i)] == part) RemoveNameAt(i);
}

// Only the pointers change: the names stay as they are, so the index needs no update.
void CSortInfo::MoveNamedEntries(const CFInfo* from, CFInfo* to) {
    for (CFInfo*& named : m_aNamedParts)
        if (named == from) named = to;
}

// For a part that was never put into the array. It may have been given output names on arrival, so
// those are dropped before the part is freed.
void CSortInfo::DeletePart(CFInfo* part) {
    DropNamedEntriesOf(part);
    delete part;
}

// m_nFound counts the first part unless it is a header part numbered 0. An unnumbered part (-1) is
// also counted. The status is reset so that the final pass evaluates the node again.
void CSortInfo::InitFromFirstPart(CFInfo* part) {
    if (!part) return;
    SetSubject(part->m_strSubject);
    m_nExpected = part->m_nTotal;
    SetPartialId(part->PartialId());
    if (!part->m_strFileName.empty()) AddName(part->m_strFileName, part);
    if (part->m_nGroupTotal != -1) m_nGroupTotal = part->m_nGroupTotal;
    m_nFound = 0;
    m_nStatus = STATUS_CHANGED;
    InsertAt(0, part);
    if (part->m_nPart != 0) m_nFound = 1;
}

// A node already holding kMostPartsPerNode parts deletes the new part. Rounds 1 to 7 allow counter
// swaps. Round 8 does not, and since only a swap sets again, round 8 always returns.
int CSortInfo::AddPart(CFInfo* part) {
    if (!part) return -1;
    if (GetSize() >= kMostPartsPerNode) {
        DeletePart(part);
        return -1;
    }
    for (int round = 1;; ++round) {
        bool again = false;
        const int result = PlacePart(part, round < kMaxPlacementRounds, &again);
        if (!again) return result;
    }
}

// Text messages are named and placed after the run of text parts already at the front, in arrival
// order.
int CSortInfo::PlacePart(CFInfo* part, bool allowSwaps, bool* again) {
    // Text messages come first, each its own output.
    if (part->m_nEncoding == ENC_TEXT) {
        AddName(part->m_strFileName, part);
        int at = 0;
        while (at < GetSize() && GetAt(at)->m_nEncoding == ENC_TEXT) ++at;
        InsertAt(at, part);
        return at;
    }

    // An unnamed yEnc or unencoded part is discarded. Other unnamed parts are placed by number.
    if (part->m_strFileName.empty()) {
        if (part->m_nEncoding == ENC_YENC || part->m_nEncoding == ENC_NONE) {
            DeletePart(part);
            return -1;
        }
        return PlaceAmongParts(part, allowSwaps, again);
    }
    // A name the node already lists means the part continues a known output, so no new name is
    // added.
    if (IndexOfNameNoCase(part->m_strFileName) >= 0)
        return PlaceAmongParts(part, allowSwaps, again);

    // A part of an output renamed since: it follows the current name. (No
    // name in common is no sign of that: a part with a made-up name keeps it.)
    for (int i = 0; i < GetSize() && !part->m_strOrigName.empty(); ++i) {
        const CFInfo* q = GetAt(i);
        if (q->m_strOrigName == part->m_strOrigName && q->m_nDataType != TYPE_APL &&
            part->m_nDataType != TYPE_APL && q->m_nEncoding == part->m_nEncoding) {
            part->m_strFileName = q->m_strFileName;
            return PlaceAmongParts(part, allowSwaps, again);
        }
    }

    // A new name is listed before placement. If the part later loses a duplicate contest,
    // SettleDuplicate drops this name again.
    AddName(part->m_strFileName, part);
    // Complete means it has start and end markers and is the last part, or carries no total. Such
    // a part is appended as an output of its own.
    const bool complete = part->m_nStarts > 0 && part->m_nEnds > 0 &&
                          (part->m_nPart == part->m_nTotal || part->m_nTotal == -1);
    if (!complete) return PlaceAmongParts(part, allowSwaps, again);
    const int partsBefore = GetSize();
    const int at = Add(part);
    // The found count rises unless it is already 1 with more than one part before this one. It
    // also never passes the expected count unless that count is unknown (-1).
    if ((m_nFound != 1 || partsBefore == 1) && (m_nFound < m_nExpected || m_nExpected == -1))
        ++m_nFound;
    return at;
}

// The first part of an empty node counts as found only when its number is above 0.
int CSortInfo::PlaceAmongParts(CFInfo* part, bool allowSwaps, bool* again) {
    if (IsEmpty()) {
        const int at = Add(part);
        if (part->m_nPart > 0) ++m_nFound;
        return at;
    }
    const CFInfo* last = GetAt(GetSize() - 1);
    // When the last part had its counters swapped and this part's group total equals that part's
    // total, this part is swapped the same way before its number is compared.
    if (allowSwaps && last->m_bSwapped && part->m_nGroupTotal == last->m_nTotal &&
        !part->m_bSwapped)
        part->SwapNumbers();

    // A number above the last part's is appended. The node adopts the part's partial id if the
    // node has none yet.
    if (part->m_nPart > last->m_nPart) {
        const int at = Add(part);
        if (m_strPartialId.empty() && !part->PartialId().empty()) SetPartialId(part->PartialId());
        ++m_nFound;
        return at;
    }

    for (int i = 0; i < GetSize(); ++i) {
        CFInfo* q = GetAt(i);
        // Parts with an incompatible encoding are skipped. If the last part is one of them, the
        // new part is appended.
        if (!CompatibleEncodings(q->m_nEncoding, part->m_nEncoding)) {
            if (i == GetSize() - 1) return Add(part);
            continue;
        }
        if (CarriesSameNumber(*q, *part)) return ExchangeNumbers(part, i, allowSwaps, again);
        // The part goes before the first part with a higher number. A numbered part also takes
        // over that part's output names, so the output now starts at the earlier part.
        if (q->m_nPart > part->m_nPart) {
            InsertAt(i, part);
            if (part->m_nPart > 0) {
                ++m_nFound;
                MoveNamedEntries(q, part);
            }
            return i;
        }
    }
    return Add(part);
}

// Reached when q carries the same number as part.
int CSortInfo::ExchangeNumbers(CFInfo* part, int same, bool allowSwaps, bool* again) {
    CFInfo* q = GetAt(same);
    if (q->m_bSwapped) {
        // q is already swapped, so part is swapped too and placed again, unless swaps are off or
        // q's total is 0.
        if (allowSwaps && q->m_nTotal != 0 && !part->m_bSwapped) {
            part->SwapNumbers();
            *again = true;
            return -1;
        }
    } else if (q->m_nGroupTotal == part->m_nGroupTotal && q->m_nGroupTotal > 1) {
        // The two counters of the subject were read the wrong way round.
        const bool oneOfOne =
            part->m_nPart == 1 && part->m_nTotal == 1 && part->m_nGroup != q->m_nGroup;
        const bool sameNumberOtherFile = part->m_nPart == q->m_nPart && part->m_nGroup > 0 &&
                                         q->m_nGroup > 0 && part->m_nGroup != q->m_nGroup;
        // Both parts are swapped and the part is placed again. With extended matching, the node's
        // expected count becomes the new total of the swapped part.
        if (allowSwaps && (oneOfOne || sameNumberOtherFile)) {
            part->SwapNumbers();
            q->SwapNumbers();
            if (Settings().m_bExtendedMatching) m_nExpected = part->m_nTotal;
            *again = true;
            return -1;
        }
    }
    // Same input file but a different name ignoring case means another file posted under this
    // subject, not a duplicate.
    if (part->InputFile() == q->InputFile() && !EqualNoCase(part->m_strFileName, q->m_strFileName))
        return PlaceByName(part, same, allowSwaps, again);
    return SettleDuplicate(part, same, allowSwaps, again);
}

int CSortInfo::PlaceByName(CFInfo* part, int same, bool allowSwaps, bool* again) {
    // Two different files posted under one subject in one input: the part
    // goes among the parts of its own name.
    bool seen = false;
    // The parts of part's own name are assumed to form one run. Within the run, the part settles a
    // duplicate of the same number or is inserted before a higher number; otherwise it goes just
    // after the run.
    for (int j = 0; j < GetSize(); ++j) {
        CFInfo* r = GetAt(j);
        if (EqualNoCase(r->m_strFileName, part->m_strFileName)) {
            seen = true;
            if (r->m_nPart == part->m_nPart) return SettleDuplicate(part, j, allowSwaps, again);
            if (r->m_nPart > part->m_nPart) {
                InsertAt(j, part);
                if (part->m_nPart > 0) MoveNamedEntries(r, part);
                return j;
            }
        } else if (seen) {
            InsertAt(j, part);
            return j;
        }
    }
    // No part shares the name. If any other named part exists, the part goes before the first part
    // with a higher number. When both are unnumbered (-1), it goes before the first part with a
    // later non-zero date.
    bool otherName = false;
    for (int j = 0; j < GetSize() && !otherName; ++j) {
        const std::string& name = GetAt(j)->m_strFileName;
        otherName = !name.empty() && !EqualNoCase(name, part->m_strFileName);
    }
    if (otherName) {
        for (int j = 0; j < GetSize(); ++j) {
            const CFInfo* r = GetAt(j);
            const bool laterDate = r->m_nPart == -1 && part->m_nPart == -1 && r->m_tDate != 0 &&
                                   part->m_tDate != 0 && r->m_tDate > part->m_tDate;
            if (r->m_nPart > part->m_nPart || laterDate) {
                InsertAt(j, part);
                return j;
            }
        }
        return Add(part);
    }
    // All parts are unnamed or share the name: the part goes after the run of parts carrying its
    // number, starting at same.
    int j = same;
    while (j < GetSize() && GetAt(j)->m_nPart == part->m_nPart) ++j;
    InsertAt(j, part);
    return j;
}

int CSortInfo::SettleDuplicate(CFInfo* part, int existing, bool allowSwaps, bool* again) {
    const CCatalogueSettings& settings = Settings();
    // Without automatic removal, or with multipart removal but a total of 1 or less, both copies
    // are kept.
    const bool dropping = settings.m_bAutoDuplicateRemoval ||
                          (settings.m_bAutoMultipartDupeRemoval && part->m_nTotal > 1);
    if (!dropping) return KeepBothCopies(part);

    // A 1-of-1 part with a group number and no markers is rather the n-th
    // file of a group: its counters are exchanged and it is placed again.
    if (allowSwaps && part->m_nPart == 1 && part->m_nTotal == 1 && part->m_nGroup != -1 &&
        part->m_nStarts == 0 && part->m_nEnds == 0 && !part->m_bSwapped) {
        part->SwapNumbers();
        *again = true;
        return -1;
    }

    CFInfo* q = GetAt(existing);
    // q's chain already holds kMostDuplicates records, so the new copy is deleted.
    if (ChainLength(q) >= kMostDuplicates) {
        // Copies beyond this many are not kept.
        DeletePart(part);
        return -1;
    }
    int scoreExisting = 0;
    int scoreNewer = 0;
    const unsigned linesExisting = LineCount(*q);
    const unsigned linesNewer = LineCount(*part);
    // When both are last parts, the earlier wins in this node add 2 to the side that has won more
    // often. Equal line counts then favour the newer copy. For example, wins of 1 existing and 0
    // newer, with 100 lines each, score 2 against 1. Otherwise the copy with more lines gains 2,
    // and a tie in lines scores nothing.
    if (part->m_nTotal >= 2 && q->m_nTotal >= 2 && part->m_nPart == part->m_nTotal &&
        q->m_nPart == q->m_nTotal) {
        // Last parts: earlier contests of the node lean the decision.
        if (m_nKeptNewer < m_nKeptExisting) scoreExisting += 2;
        if (m_nKeptExisting < m_nKeptNewer) scoreNewer += 2;
        if (linesExisting > linesNewer)
            scoreExisting += 1;
        else
            scoreNewer += 1;
    } else if (linesExisting > linesNewer) {
        scoreExisting += 2;
    } else if (linesNewer > linesExisting) {
        scoreNewer += 2;
    }
    if (q->m_nStarts > part->m_nStarts) ++scoreExisting;
    if (part->m_nStarts > q->m_nStarts) ++scoreNewer;
    if (q->m_nEnds > part->m_nEnds) ++scoreExisting;
    if (part->m_nEnds > q->m_nEnds) ++scoreNewer;
    // A recognised data type is worth 3 on either side, more than a marker count alone.
    if (q->m_nDataType != TYPE_UNKNOWN) scoreExisting += 3;
    if (part->m_nDataType != TYPE_UNKNOWN) scoreNewer += 3;

    // An equal score keeps the existing copy. The logged word names the copy that was dropped.
    const bool newerWins = scoreExisting < scoreNewer;
    Log(FormatString(MSG_DUPLICATE_DROPPED, LoadString(newerWins ? MSG_EXISTING : MSG_NEWER)));

    if (newerWins) {
        ++m_nKeptNewer;
        const std::string existingName = q->m_strFileName;
        std::unique_ptr<CFInfo> loser = ReplaceAt(existing, part, false);
        // When the names match only ignoring case, the winner takes the existing spelling if that
        // exact spelling is a listed output name, so the name list and the part agree.
        if (EqualNoCase(part->m_strFileName, existingName)) {
            for (const std::string& name : m_aNames) {
                if (name == existingName) {
                    SetPartFileName(part, name);
                    break;
                }
            }
        }
        m_nStatus = STATUS_CHANGED;
        // A loser that is the same part is chained behind the winner as an inactive duplicate;
        // otherwise it is deleted.
        if (part->IsSamePart(*loser))
            ChainDuplicate(part, loser.release());
        else
            loser.reset();
        // With a single found part, the winner's subject and total define the node.
        if (m_nFound == 1) {
            SetSubject(part->m_strSubject);
            m_nExpected = part->m_nTotal;
        }
        return existing;
    }

    ++m_nKeptExisting;
    // A losing part gives up any output name it was given on arrival.
    DropNamedEntriesOf(part);
    // The existing copy wins. The new part is chained behind it if it is the same part, and the
    // existing index is returned; otherwise the part is deleted and -1 is returned.
    if (q->IsSamePart(*part)) {
        ChainDuplicate(q, part);
        return existing;
    }
    delete part;
    return -1;
}

int CSortInfo::KeepBothCopies(CFInfo* part) {
    // Copies of one output beyond this many are not kept (the count stops
    // there, so a node of nothing but copies is not walked in full).
    int copies = 0;
    for (int j = 0; j < GetSize(); ++j) {
        // Stops when the kMostDuplicates-th part with this exact name is seen, so a node made only
        // of copies is not walked to its end.
        if (GetAt(j)->m_strFileName == part->m_strFileName && ++copies >= kMostDuplicates) {
            DeletePart(part);
            return -1;
        }
    }
    // A named copy, or one with both markers, becomes an output of its own that is flagged for
    // renaming. Any other copy only raises the found count.
    if (!part->m_strFileName.empty() || (part->m_nStarts > 0 && part->m_nEnds > 0)) {
        part->SetFlag(FLAG_RENAME);
        AddName(part->m_strFileName, part);
    } else {
        ++m_nFound;
    }
    Log(LoadString(MSG_DUPLICATE_KEPT));
    bool seen = false;
    // The copy goes before the first part of its name with a higher number, or right after the run
    // of that name, or at the end.
    for (int j = 0; j < GetSize(); ++j) {
        const CFInfo* r = GetAt(j);
        if (r->m_strFileName == part->m_strFileName) {
            if (r->m_nPart > part->m_nPart) {
                InsertAt(j, part);
                return j;
            }
            seen = true;
        } else if (seen) {
            InsertAt(j, part);
            return j;
        }
    }
    return Add(part);
}

int CSortInfo::FindByName(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < GetSize(); ++i)
        if (EqualNoCase(GetAt(i)->m_strFileName, name)) return i;
    return -1;
}

int CSortInfo::FindByOrigName(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < GetSize(); ++i)
        if (EqualNoCase(GetAt(i)->m_strOrigName, name)) return i;
    return -1;
}

int CSortInfo::FindPartByFullSubject(std::string_view fullSubject) const {
    if (fullSubject.empty()) return -1;
    if (IsEmpty()) return -2;
    bool anyFullSubject = false;
    for (int i = 0; i < GetSize(); ++i) {
        const std::string& own = GetAt(i)->m_strFullSubject;
        if (EqualNoCase(own, fullSubject)) return i;
        anyFullSubject = anyFullSubject || !own.empty();
    }
    return anyFullSubject ? -1 : -2;
}

CFInfo* CSortInfo::PartForName(std::string_view name) const {
    const int i = FindByName(name);
    if (i < 0) return nullptr;
    CFInfo* part = GetAt(i);
    // A header part of number 0 introduces the output that follows it.
    if (part->m_nPart == 0 && part->m_nEncoding != ENC_TEXT && part->m_nEncoding != ENC_QP &&
        i + 1 < GetSize())
        return GetAt(i + 1);
    return part;
}

int CSortInfo::IndexOfPart(const CFInfo* part) const {
    for (int i = 0; i < GetSize(); ++i)
        if (GetAt(i) == part) return i;
    return -1;
}

int CSortInfo::IndexOfNamedPart(const CFInfo* part) const {
    for (int i = 0; i < NameCount(); ++i)
        if (m_aNamedParts[static_cast<size_t>(i)] == part) return i;
    return -1;
}

// A start of -1 searches from index 0, and any lower value is treated as -1.
int CSortInfo::FindNextWithFlag(uint32_t bits, int start) const {
    if (start < -1) start = -1;
    for (int i = start + 1; i < GetSize(); ++i)
        if (GetAt(i)->TestFlag(bits)) return i;
    return -1;
}

void CSortInfo::ClearFlagAll(uint32_t bits) {
    for (const auto& part : m_aParts) part->ClearFlag(bits);
}

// Only parts from part onward are renamed, and only those whose name matches the old name ignoring
// case. The walk stops at another named part with that name, which begins the next output. Returns
// false when part is not in this node.
bool CSortInfo::RenameOutput(CFInfo* part, std::string_view newName) {
    const int from = IndexOfPart(part);
    if (from < 0) return false;
    const std::string oldName = part->m_strFileName;
    for (int i = from; i < GetSize(); ++i) {
        CFInfo* q = GetAt(i);
        if (!EqualNoCase(q->m_strFileName, oldName)) continue;
        if (q != part && IndexOfNamedPart(q) >= 0) break;  // the next output of that name
        SetPartFileName(q, std::string(newName));
    }
    return true;
}
