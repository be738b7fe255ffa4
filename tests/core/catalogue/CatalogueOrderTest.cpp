// The catalogue finds nodes, names and records through indexes; these tests
// hold it to what a plain walk over all nodes in catalogue order finds, on
// long random sequences of parts (renames, removals and rescans included).

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/Naming.h"
#include "core/catalogue/PartBuilder.h"
#include "core/catalogue/SortInfo.h"

namespace {

// Folds only ASCII a-z up by 32, so "a.zip" equals "A.ZIP" while every other byte must match
// exactly.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

// The node search as a walk over every node in order.
int WalkFindNode(const MyCObArray& catalogue, CFInfo& p) {
    // Returns at once on a match that settles the node; otherwise it keeps the index of the last
    // node that qualified only as a candidate, or -1 when none did.
    const CCatalogueSettings& s = catalogue.Settings();
    int candidate = -1;
    bool sizeConflict = false;
    for (int i = 0; i < catalogue.GetSize(); ++i) {
        const CSortInfo* n = catalogue.GetAt(i);
        const CFInfo* first = n->GetAt(0);
        const int firstEncoding = first ? first->m_nEncoding : 0;
        const int firstType = first ? first->m_nDataType : 0;
        // When either subject is empty, only a shared nonempty partial id, or a part that is the
        // same part or the same output, picks the node.
        if (p.m_strSubject.empty() || n->Subject().empty()) {
            if (!p.PartialId().empty() && !n->PartialId().empty() &&
                p.PartialId() == n->PartialId())
                return i;
            for (int k = 0; k < n->GetSize(); ++k)
                if (p.IsSamePart(*n->GetAt(k)) || p.IsSameOutput(*n->GetAt(k))) return i;
            continue;
        }
        // Differing subjects match only under extended matching, for an encoded part with a full
        // subject whose group total, above 1, equals the node's and whose full subject the node
        // holds.
        if (!SameIgnoringCase(p.m_strSubject, n->Subject())) {
            if (s.m_bExtendedMatching && !p.m_strFullSubject.empty() && p.m_nEncoding != 0 &&
                p.m_nGroupTotal > 1 && p.m_nGroupTotal == n->m_nGroupTotal &&
                n->FindPartByFullSubject(p.m_strFullSubject) >= 0)
                return i;
            continue;
        }
        // An equal partial id makes the node a candidate even when the checks below then skip it.
        if (!p.PartialId().empty() && !n->PartialId().empty() && p.PartialId() == n->PartialId())
            candidate = i;
        // Type 0 and type 22 on either side agree with any type; types that still disagree pass
        // only when both totals exceed 1 and are equal, e.g. 3 and 3.
        const bool typesAgree = p.m_nDataType == firstType || p.m_nDataType == 0 ||
                                firstType == 0 || p.m_nDataType == 22 || firstType == 22;
        if (!typesAgree && !(p.m_nTotal > 1 && n->m_nExpected > 1 && p.m_nTotal == n->m_nExpected))
            continue;
        // Encodings 0 and 1 agree with any encoding; two larger ones must be equal.
        if (firstEncoding > 1 && p.m_nEncoding > 1 && firstEncoding != p.m_nEncoding) continue;
        if (p.m_nTotal > 0 && n->m_nExpected > 0 && p.m_nTotal != n->m_nExpected) continue;
        // Without the full-subject check the node can only be a candidate, and a later node may
        // replace it.
        if (!s.m_bExtendedMatching || p.m_strFullSubject.empty() || p.m_nEncoding == 0) {
            candidate = i;
            continue;
        }
        const int found = n->FindPartByFullSubject(p.m_strFullSubject);
        // -2 leaves the node a candidate, -1 rejects it, and any other result settles on it after
        // the size check.
        if (found == -2) {
            candidate = i;
            continue;
        }
        if (found == -1) continue;
        // Two encoding-32 parts that both declare sizes, e.g. 1000 and 2000, are skipped as a
        // conflict; a node matched after one makes the part carry FLAG_RENAME.
        if (p.m_nEncoding == 32 && firstEncoding == 32 && p.Declared().llFileSize > 0 &&
            first->Declared().llFileSize > 0 &&
            p.Declared().llFileSize != first->Declared().llFileSize) {
            sizeConflict = true;
            continue;
        }
        if (sizeConflict) p.SetFlag(FLAG_RENAME);
        return i;
    }
    return candidate;
}

// "a.zip" gives "a", "../e.txt" gives "../e", and "c" stays as it is.
std::string CutAtLastDot(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

int WalkFindNodeByName(const MyCObArray& catalogue, const std::string& name, bool exact,
                       int start) {
    if (name.empty()) return -1;
    // A start below 0 or past the end searches from node 0; any other start resumes after that
    // node, e.g. start 1 from node 2.
    const int from = start < 0 || start >= catalogue.GetSize() ? 0 : start + 1;
    for (int i = from; i < catalogue.GetSize(); ++i) {
        for (const std::string& listed : catalogue.GetAt(i)->Names()) {
            // Loose matching compares names with their last extension cut, so a.zip finds a node
            // listing a.rar.
            if (exact ? SameIgnoringCase(listed, name)
                      : SameIgnoringCase(CutAtLastDot(listed), CutAtLastDot(name)))
                return i;
        }
    }
    return -1;
}

bool WalkFindPartAt(const MyCObArray& catalogue, const std::string& input, int64_t offset,
                    MyCObArray::CPartLocation* location) {
    for (int i = 0; i < catalogue.GetSize(); ++i) {
        CSortInfo* n = catalogue.GetAt(i);
        for (int k = 0; k < n->GetSize(); ++k) {
            int depth = 0;
            for (const CFInfo* r = n->GetAt(k); r; r = r->m_pNextDup, ++depth) {
                // Ranges are half-open, so an offset equal to a part's end position is not in that
                // part; nodes, parts and then duplicate depth are tried in order, and the first
                // hit wins.
                if (r->InputFile() == input && r->m_llStartPos <= offset &&
                    offset < r->m_llEndPos) {
                    *location = {n, k, depth};
                    return true;
                }
            }
        }
    }
    return false;
}

const std::vector<std::string> kSubjects = {"", "alpha", "ALPHA", "beta", "gamma"};
const std::vector<std::string> kFullSubjects = {"", "alpha pics", "Alpha Pics", "beta", "other"};
// Renames give some of these names to parts first named otherwise.
const std::vector<std::string> kNames = {
    "",           "a.zip", "A.ZIP",    "a.rar",   "b.jpg",      "c",       "con",
    "file01.jpg", "d.001", "../e.txt", "a01.zip", "file02.jpg", "b01.jpg", "a01.rar"};
const std::vector<std::string> kPartialIds = {"", "id1", "id2"};
const std::vector<std::string> kInputs = {"/in/a", "/in/b", "/in/c"};
// Repeated entries weight the draw, e.g. encoding 2 comes up three times in nine.
const int kEncodings[] = {0, 1, 2, 2, 2, 8, 32, 32, 64};
const int kTypes[] = {0, 0, 1, 2, 22, 39, 60};

class RandomParts {
  public:
    explicit RandomParts(unsigned seed) : m_random(seed) {}
    int Pick(int below) { return static_cast<int>(m_random() % static_cast<unsigned>(below)); }
    template <typename T>
    const T& From(const std::vector<T>& list) {
        return list[static_cast<size_t>(Pick(static_cast<int>(list.size())))];
    }
    // Numbers and group numbers run from -1, start lines from 1 to 300 with 4 to 43 more to the
    // end, a date is 0 one time in three, and the file size is 0, 1000 or 2000.
    CFInfo* Next() {
        PartBuilder p(kEncodings[Pick(9)]);
        const int start = 1 + Pick(300);
        p.Subject(From(kSubjects))
            .Full(From(kFullSubjects))
            .Name(From(kNames))
            .PartialId(Pick(4) == 0 ? From(kPartialIds) : "")
            .Number(Pick(6) - 1, Pick(6) - 1)
            .Group(Pick(5) - 1, Pick(5) - 1)
            .Markers(Pick(3), Pick(2))
            .Type(kTypes[Pick(7)])
            .Input(From(kInputs))
            .Lines(start, start + 4 + Pick(40))
            .Date(Pick(3) == 0 ? 0 : 1000000 + Pick(5))
            .FileSize(Pick(3) * 1000);
        return p.Take();
    }

  private:
    std::mt19937 m_random;
};

// The invariants checked after every change: no node is empty, names and named parts stay
// parallel, each named part is still one of the node's parts, and the catalogue knows each node.
void CheckNodes(const MyCObArray& catalogue) {
    for (int i = 0; i < catalogue.GetSize(); ++i) {
        const CSortInfo* node = catalogue.GetAt(i);
        ASSERT_FALSE(node->IsEmpty());
        ASSERT_EQ(node->Names().size(), node->NamedParts().size());
        for (const CFInfo* named : node->NamedParts()) ASSERT_GE(node->IndexOfPart(named), 0);
        ASSERT_TRUE(catalogue.ContainsNode(node));
    }
}

void CompareLookups(MyCObArray& catalogue, RandomParts& random) {
    for (int q = 0; q < 4; ++q) {
        const std::string& name = random.From(kNames);
        const bool exact = random.Pick(2) == 0;
        // Starts run from -2 to one past the last node, covering both the restart and the resume
        // cases of the name search.
        const int start = random.Pick(catalogue.GetSize() + 3) - 2;
        ASSERT_EQ(catalogue.FindNodeByName(name, exact, start),
                  WalkFindNodeByName(catalogue, name, exact, start))
            << name << " " << exact << " " << start;

        const std::string& input = random.From(kInputs);
        const int64_t offset = random.Pick(400 * 50);
        MyCObArray::CPartLocation fast, walk;
        const bool foundFast = catalogue.FindPartAt(input, offset, &fast);
        ASSERT_EQ(foundFast, WalkFindPartAt(catalogue, input, offset, &walk));
        if (foundFast) {
            ASSERT_EQ(fast.pNode, walk.pNode);
            ASSERT_EQ(fast.nIndex, walk.nIndex);
            ASSERT_EQ(fast.nDepth, walk.nDepth);
        }
    }
    // Only parts themselves count here, not their duplicates; LastEndOf must give the first, or
    // with second set the second, of these ends sorted high to low, and report none when too few
    // exist.
    for (const std::string& input : kInputs) {
        std::vector<int64_t> ends;
        for (int i = 0; i < catalogue.GetSize(); ++i)
            for (int k = 0; k < catalogue.GetAt(i)->GetSize(); ++k)
                if (catalogue.GetAt(i)->GetAt(k)->InputFile() == input)
                    ends.push_back(catalogue.GetAt(i)->GetAt(k)->m_llEndPos);
        std::sort(ends.rbegin(), ends.rend());
        for (bool second : {false, true}) {
            int64_t end = -1;
            const bool has = catalogue.LastEndOf(input, second, &end, nullptr);
            const size_t wanted = second ? 1 : 0;
            ASSERT_EQ(has, ends.size() > wanted);
            if (has) {
                ASSERT_EQ(end, ends[wanted]);
            }
        }
    }
}

// The final pass's renames, so later parts meet renamed outputs.
void RenameFlaggedParts(MyCObArray& catalogue) {
    for (int i = 0; i < catalogue.GetSize(); ++i) {
        CSortInfo* node = catalogue.GetAt(i);
        for (int k = 0; k < node->GetSize(); ++k) {
            CFInfo* part = node->GetAt(k);
            // Detected extensions are applied first; a part to be renamed then drops its listed
            // name, so the rename can list a new one and names stay parallel to named parts.
            if (part->TestFlag(FLAG_DETECTEXT)) ApplyDetectedExtension(*node, *part);
            if (part->TestFlag(FLAG_RENAME)) {
                const int named = node->IndexOfNamedPart(part);
                if (named >= 0) node->RemoveNameAt(named);
                ApplyUniqueRename(catalogue, *node, *part);
            }
        }
    }
}

// Each part is probed twice through separate copies, since a search may set FLAG_RENAME on its
// probe; the flags must then agree too.
void RunSequence(const CCatalogueSettings& settings, unsigned seed) {
    MyCObArray catalogue(nullptr, settings);
    RandomParts random(seed);
    for (int step = 0; step < 500; ++step) {
        std::unique_ptr<CFInfo> part(random.Next());
        CFInfo fast;
        fast.CopyFrom(*part);
        // The encoding is set after CopyFrom so both probes carry the generated one whatever
        // CopyFrom copies.
        fast.m_nEncoding = part->m_nEncoding;
        CFInfo walk;
        walk.CopyFrom(*part);
        walk.m_nEncoding = part->m_nEncoding;
        ASSERT_EQ(catalogue.FindNode(fast), WalkFindNode(catalogue, walk)) << "step " << step;
        ASSERT_EQ(fast.m_nFlags, walk.m_nFlags) << "step " << step;

        catalogue.AddPart(part.release());
        CheckNodes(catalogue);
        CompareLookups(catalogue, random);
        // Renames run at steps 96, 193, 290 and so on; at 250 the /in/c parts leave, and at 350
        // the /in/b parts take the name /in/c, so lookups meet a reused input name.
        if (step % 97 == 96) RenameFlaggedParts(catalogue);
        if (step == 250) catalogue.RemoveInputFile("/in/c");
        if (step == 350) catalogue.RenameInputFile("/in/b", "/in/c");
        // An ASSERT in a helper returns only from that helper, so the failure is checked here to
        // stop the sequence.
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(CatalogueOrderTest, IndexedLookupsFindWhatAWalkInOrderFinds) {
    // Default settings, plain ones without extended matching or multipart dupe removal, and ones
    // that drop duplicates and skip auto renames, each on its own seeds.
    CCatalogueSettings defaults;
    CCatalogueSettings plain;
    plain.m_bExtendedMatching = false;
    plain.m_bAutoMultipartDupeRemoval = false;
    CCatalogueSettings dropAll;
    dropAll.m_bAutoDuplicateRemoval = true;
    dropAll.m_bNoAutoRename = true;
    for (unsigned seed : {1u, 2u, 3u}) {
        RunSequence(defaults, seed);
        RunSequence(plain, seed + 10);
        RunSequence(dropAll, seed + 20);
        if (HasFatalFailure()) return;
    }
}

// Hostile counters: numbers that swap back and forth must not keep the
// placement going round.
TEST(CatalogueOrderTest, SwappingCountersAlwaysSettles) {
    MyCObArray catalogue;
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        // Group total is a whenever b is nonzero, else 3, so numbers and totals swap among 0 to 3
        // across parts sharing a subject; the loop must end with the nodes whole.
        PartBuilder p(random() % 2 ? ENC_UU : ENC_YENC);
        const int a = static_cast<int>(random() % 4);
        const int b = static_cast<int>(random() % 4);
        p.Subject("swap")
            .Name(random() % 3 ? "" : "s.bin")
            .Number(a, b)
            .Group(static_cast<int>(random() % 4), b ? a : 3)
            .Markers(0, 0)
            .Input(random() % 2 ? "/in/x" : "/in/y")
            .Lines(i * 3 + 1, i * 3 + 3);
        catalogue.AddPart(p.Take());
    }
    CheckNodes(catalogue);
}

}  // namespace
