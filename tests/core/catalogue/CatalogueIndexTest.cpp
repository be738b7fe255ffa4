#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/CatalogueIndex.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/PartBuilder.h"
#include "core/catalogue/SortInfo.h"

namespace {

const std::string kInput = "/in/index.mbox";

// Files a one-part output of the given name at the given lines.
void FileOutput(MyCObArray& catalogue, const std::string& subject, const std::string& name,
                int startLine, int endLine) {
    PartBuilder part;
    part.Subject(subject)
        .Full(subject)
        .Name(name)
        .Number(1, 1)
        .Markers(1, 1)
        .Type(2)
        .Input(kInput)
        .Lines(startLine, endLine);
    ASSERT_TRUE(catalogue.AddPart(part.Take()));
}

// A copy without subject: it finds a node only through the output names
// the index holds for the node's parts.
int NodeOfNamelessCopy(const MyCObArray& catalogue, const std::string& name) {
    PartBuilder copy(ENC_UU);
    copy.Name(name).Number(1, 1).Markers(1, 1).Type(2).Input("/in/other.mbox");
    std::unique_ptr<CFInfo> probe(copy.Take());
    probe->m_strOrigName = "first-" + name;
    return catalogue.FindNode(*probe);
}

}  // namespace

TEST(CatalogueIndexTest, APartTakenOutIsFoundOnlyWhereItIsFiledAgain) {
    MyCObArray first;
    MyCObArray second;
    FileOutput(first, "moved", "moved.zip", 10, 30);
    ASSERT_EQ(first.GetSize(), 1);
    std::unique_ptr<CFInfo> taken = first.GetAt(0)->DetachAt(0);
    ASSERT_TRUE(taken);

    MyCObArray::CPartLocation location;
    EXPECT_FALSE(first.FindPartAt(kInput, 20 * 50, &location));
    EXPECT_FALSE(first.LastEndOf(kInput, false, nullptr, nullptr));

    ASSERT_TRUE(second.AddPart(taken.release()));
    ASSERT_TRUE(second.FindPartAt(kInput, 20 * 50, &location));
    EXPECT_EQ(location.pNode, second.GetAt(0));
    EXPECT_EQ(location.nIndex, 0);
    int64_t end = 0;
    ASSERT_TRUE(second.LastEndOf(kInput, false, &end, nullptr));
    EXPECT_EQ(end, 30 * 50);
    EXPECT_FALSE(first.FindPartAt(kInput, 20 * 50, &location));
}

TEST(CatalogueIndexTest, OutputNamesFollowRenamesUntilThePartLeaves) {
    MyCObArray catalogue;
    FileOutput(catalogue, "renamed", "a.zip", 10, 30);
    FileOutput(catalogue, "kept", "k.zip", 40, 60);
    ASSERT_EQ(catalogue.GetSize(), 2);
    CSortInfo* node = catalogue.GetAt(0);
    EXPECT_EQ(NodeOfNamelessCopy(catalogue, "a.zip"), 0);

    // Each name change moves the part's entry; a name taken back is listed
    // again, and the other node's name stays throughout.
    const char* names[] = {"b.zip", "c.zip", "a.zip", "c.zip"};
    for (const char* name : names) {
        node->SetPartFileName(node->GetAt(0), name);
        for (const char* other : {"a.zip", "b.zip", "c.zip"})
            EXPECT_EQ(NodeOfNamelessCopy(catalogue, other), std::string(other) == name ? 0 : -1)
                << name << " " << other;
        EXPECT_EQ(NodeOfNamelessCopy(catalogue, "k.zip"), 1) << name;
    }

    // The part leaves with the name it has now.
    std::unique_ptr<CFInfo> taken = node->DetachAt(0);
    EXPECT_EQ(NodeOfNamelessCopy(catalogue, "c.zip"), -1);
    EXPECT_EQ(NodeOfNamelessCopy(catalogue, "k.zip"), 1);
}

TEST(CatalogueIndexTest, PartsOfOneNameInOneNodeLeaveOneByOne) {
    MyCObArray catalogue;
    FileOutput(catalogue, "twice", "t.zip", 10, 30);
    CSortInfo* node = catalogue.GetAt(0);
    PartBuilder copy;
    copy.Subject("twice").Name("t.zip").Number(1, 1).Markers(1, 1).Type(2).Input(kInput).Lines(40,
                                                                                               60);
    node->Add(copy.Take());
    ASSERT_EQ(node->GetSize(), 2);

    // Renaming one of the two keeps the name listed for the other.
    node->SetPartFileName(node->GetAt(1), "u.zip");
    EXPECT_EQ(NodeOfNamelessCopy(catalogue, "t.zip"), 0);
    EXPECT_EQ(NodeOfNamelessCopy(catalogue, "u.zip"), 0);
    node->DeleteAt(0);
    EXPECT_EQ(NodeOfNamelessCopy(catalogue, "t.zip"), -1);
    EXPECT_EQ(NodeOfNamelessCopy(catalogue, "u.zip"), 0);
    MyCObArray::CPartLocation location;
    EXPECT_FALSE(catalogue.FindPartAt(kInput, 20 * 50, &location));
    ASSERT_TRUE(catalogue.FindPartAt(kInput, 50 * 50, &location));
    EXPECT_EQ(location.nIndex, 0);
}

// The records of one input lie in the order a multimap by offset keeps
// them, records at one offset in the order they were filed, whatever the
// order of filing and removing; a gap is never listed.
TEST(CatalogueIndexTest, InputRecordsKeepTheOrderOfOffsetsAndFiling) {
    struct Step {
        bool add;
        int64_t start;
        int record;  // index into the records below
    };
    const std::vector<std::vector<Step>> cases = {
        // In order, then one before them all and one between.
        {{true, 10, 0}, {true, 20, 1}, {true, 30, 2}, {true, 5, 3}, {true, 25, 4}},
        // Equal offsets keep their filing order, also around a gap.
        {{true, 10, 0}, {true, 10, 1}, {true, 10, 2}, {false, 10, 1}, {true, 10, 3}},
        {{true, 10, 0}, {true, 10, 1}, {false, 10, 0}, {true, 10, 2}, {true, 10, 3}},
        // A gap at the end, before the end and at the start is taken.
        {{true, 10, 0}, {true, 20, 1}, {false, 20, 1}, {true, 30, 2}},
        {{true, 10, 0}, {true, 20, 1}, {true, 40, 2}, {false, 20, 1}, {true, 30, 3}},
        {{true, 10, 0}, {true, 20, 1}, {false, 10, 0}, {true, 5, 2}, {true, 15, 3}},
        // A removal of a record not filed at that offset changes nothing.
        {{true, 10, 0}, {true, 20, 1}, {false, 10, 1}, {false, 30, 0}},
        // Most records leave (the gaps are closed), then more arrive.
        {{true, 1, 0},
         {true, 2, 1},
         {true, 3, 2},
         {true, 4, 3},
         {true, 5, 4},
         {false, 2, 1},
         {false, 4, 3},
         {false, 1, 0},
         {true, 2, 5},
         {true, 6, 6},
         {false, 5, 4},
         {true, 0, 7}},
    };
    CFInfo records[8];
    for (size_t c = 0; c < cases.size(); ++c) {
        CInputRecords input;
        std::multimap<int64_t, CFInfo*> model;
        for (const Step& step : cases[c]) {
            CFInfo* record = &records[step.record];
            if (step.add) {
                input.Add(step.start, record);
                model.emplace(step.start, record);
            } else {
                input.Remove(step.start, record);
                auto [from, to] = model.equal_range(step.start);
                for (auto it = from; it != to; ++it) {
                    if (it->second == record) {
                        model.erase(it);
                        break;
                    }
                }
            }
            std::vector<CFInfo*> expected;
            for (const auto& [start, r] : model) expected.push_back(r);
            EXPECT_EQ(input.Records(), expected) << "case " << c;
            EXPECT_EQ(input.Empty(), model.empty()) << "case " << c;
            // The entries stay sorted by offset, gaps included, and the
            // gaps never outnumber the records.
            const auto& entries = input.AllEntries();
            EXPECT_TRUE(
                std::is_sorted(entries.begin(), entries.end(),
                               [](const auto& a, const auto& b) { return a.llStart < b.llStart; }))
                << "case " << c;
            EXPECT_LE(entries.size() - expected.size(), std::max<size_t>(expected.size(), 1))
                << "case " << c;
        }
    }
}

TEST(CatalogueIndexTest, FirstAfterFindsTheFirstEntryStartingPastTheOffset) {
    CFInfo records[4];
    CInputRecords input;
    input.Add(10, &records[0]);
    input.Add(20, &records[1]);
    input.Add(20, &records[2]);
    input.Add(30, &records[3]);
    const auto& entries = input.AllEntries();
    const struct {
        int64_t offset;
        ptrdiff_t index;
    } rows[] = {{0, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 3}, {29, 3}, {30, 4}, {1000, 4}};
    for (const auto& row : rows)
        EXPECT_EQ(input.FirstAfter(row.offset) - entries.begin(), row.index) << row.offset;
}

// A set of nodes lists them in catalogue order with their counts, whether
// it holds one node in place or several in a tree, as a map by creation
// number does.
TEST(CatalogueIndexTest, NodeSetsListTheirNodesInCatalogueOrder) {
    MyCObArray catalogue;
    for (int k = 0; k < 4; ++k)
        FileOutput(catalogue, "set " + std::to_string(k), "s" + std::to_string(k) + ".zip",
                   10 + 100 * k, 30 + 100 * k);
    ASSERT_EQ(catalogue.GetSize(), 4);
    auto indexOf = [&](const CSortInfo* node) {
        for (int k = 0; k < catalogue.GetSize(); ++k)
            if (catalogue.GetAt(k) == node) return k;
        return -1;
    };
    // The creation numbers, as a set of all four lists them.
    std::vector<uint64_t> seqs;
    {
        CNodeSet all;
        for (int k = 3; k >= 0; --k) all.Add(catalogue.GetAt(k));
        for (const auto& [seq, member] : all) {
            EXPECT_EQ(indexOf(member.pNode), static_cast<int>(seqs.size()));
            seqs.push_back(seq);
        }
    }
    ASSERT_EQ(seqs.size(), 4u);
    // Steps: a node's index, added (+1) or removed (-1).
    const std::vector<std::vector<std::pair<int, int>>> cases = {
        {{2, 1}, {2, 1}, {2, -1}, {2, -1}},
        {{2, 1}, {0, 1}, {3, 1}, {0, -1}, {2, -1}, {3, -1}},
        {{1, 1}, {1, 1}, {3, 1}, {1, -1}, {3, -1}, {1, -1}, {0, -1}},
        {{3, 1}, {1, 1}, {1, -1}, {2, 1}, {0, 1}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        CNodeSet set;
        std::map<int, int> model;  // node index -> count
        for (const auto& [index, change] : cases[c]) {
            CSortInfo* node = catalogue.GetAt(index);
            if (change > 0) {
                set.Add(node);
                ++model[index];
            } else {
                set.Remove(node);
                auto it = model.find(index);
                if (it != model.end() && --it->second == 0) model.erase(it);
            }
            std::vector<std::pair<int, int>> listed;
            for (const auto& [seq, member] : set)
                listed.emplace_back(indexOf(member.pNode), member.nCount);
            const std::vector<std::pair<int, int>> expected(model.begin(), model.end());
            EXPECT_EQ(listed, expected) << "case " << c;
            EXPECT_EQ(set.Size(), model.size()) << "case " << c;
            EXPECT_EQ(set.Empty(), model.empty()) << "case " << c;
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(set.Contains(catalogue.GetAt(k)), model.count(k) != 0) << "case " << c;
                // The first node after node k, and after none.
                auto after = model.upper_bound(k);
                EXPECT_EQ(set.FirstAfter(seqs[static_cast<size_t>(k)]),
                          after == model.end() ? nullptr : catalogue.GetAt(after->first))
                    << "case " << c << " after " << k;
            }
            auto first = model.begin();
            EXPECT_EQ(set.FirstAfter(0),
                      first == model.end() ? nullptr : catalogue.GetAt(first->first))
                << "case " << c;
        }
    }
}

namespace {

// Hash functions for the keyed table: the real one, and ones that make
// keys collide, all in one home slot (at the table's end, so probes wrap
// around) or in a few.
uint64_t AllAtTheEnd(std::string_view) {
    return 0xFFFFFFFFu;
}
uint64_t ByLength(std::string_view key) {
    return key.size();
}

struct HashCase {
    const char* name;
    CKeyedNodes::HashFunction hash;
};
const HashCase kHashes[] = {
    {"default", &CKeyedNodes::DefaultHash},
    {"all at the end", &AllAtTheEnd},
    {"by length", &ByLength},
};

// Four nodes in catalogue order, for tables to file under their keys.
struct FourNodes {
    FourNodes() {
        for (int k = 0; k < 4; ++k)
            FileOutput(catalogue, "keyed " + std::to_string(k), "k" + std::to_string(k) + ".zip",
                       10 + 100 * k, 30 + 100 * k);
    }
    CSortInfo* Node(int k) const { return catalogue.GetAt(k); }
    int IndexOf(const CSortInfo* node) const {
        for (int k = 0; k < catalogue.GetSize(); ++k)
            if (catalogue.GetAt(k) == node) return k;
        return -1;
    }
    // The set as (node index, count) pairs in its order.
    std::vector<std::pair<int, int>> Listed(const CNodeSet* set) const {
        std::vector<std::pair<int, int>> listed;
        if (set)
            for (const auto& [seq, member] : *set)
                listed.emplace_back(IndexOf(member.pNode), member.nCount);
        return listed;
    }
    MyCObArray catalogue;
};

}  // namespace

// Any sequence of adds and removals leaves the table answering as a map of
// keys to counted nodes does, whatever the hash makes collide: keys that
// differ only in case, the empty key, and keys of one length are kept apart.
TEST(CatalogueIndexTest, KeyedNodesAnswerAsAMapWhateverTheHash) {
    FourNodes nodes;
    ASSERT_EQ(nodes.catalogue.GetSize(), 4);
    std::vector<std::string> keys = {"", "a", "A", "abc", "ABC", "Abc", "abd", "x.zip", "X.ZIP"};
    for (int k = 0; k < 40; ++k) keys.push_back("key " + std::to_string(k));
    for (const HashCase& hashCase : kHashes) {
        CKeyedNodes table(hashCase.hash);
        std::map<std::string, std::map<int, int>> model;
        std::mt19937 random(7);
        for (int step = 0; step < 3000; ++step) {
            const std::string& key = keys[random() % keys.size()];
            const int index = static_cast<int>(random() % 4);
            // Adds outnumber removals early on, removals later, so the
            // table both grows and empties.
            const bool add = random() % 100 < (step < 1500 ? 70u : 30u);
            if (add) {
                const char* held = table.Add(key, nodes.Node(index));
                ASSERT_NE(held, nullptr);
                EXPECT_EQ(CKeyedNodes::KeyText(held), key) << hashCase.name;
                ++model[key][index];
            } else {
                table.Remove(key, nodes.Node(index));
                auto it = model.find(key);
                if (it != model.end()) {
                    auto member = it->second.find(index);
                    if (member != it->second.end() && --member->second == 0)
                        it->second.erase(member);
                    if (it->second.empty()) model.erase(it);
                }
            }
            ASSERT_EQ(table.Size(), model.size()) << hashCase.name << " step " << step;
            if (step % 50 != 0 && step < 2950) continue;
            for (const std::string& probe : keys) {
                auto it = model.find(probe);
                const std::vector<std::pair<int, int>> expected =
                    it == model.end()
                        ? std::vector<std::pair<int, int>>()
                        : std::vector<std::pair<int, int>>(it->second.begin(), it->second.end());
                const CNodeSet* set = table.Find(probe);
                EXPECT_EQ(set != nullptr, it != model.end())
                    << hashCase.name << " step " << step << " key '" << probe << "'";
                EXPECT_EQ(nodes.Listed(set), expected)
                    << hashCase.name << " step " << step << " key '" << probe << "'";
            }
        }
    }
}

// A key taken out of the middle of a run of colliding keys leaves no hole
// that would hide the keys after it; taken out and added again, it is
// found again, and its node set starts afresh.
TEST(CatalogueIndexTest, KeyedNodesRemovedFromACollidingRunLeaveTheRunWhole) {
    FourNodes nodes;
    for (const HashCase& hashCase : kHashes) {
        CKeyedNodes table(hashCase.hash);
        std::vector<std::string> keys;
        for (int k = 0; k < 12; ++k) keys.push_back("run " + std::to_string(k));
        for (const std::string& key : keys) table.Add(key, nodes.Node(0));
        for (size_t gone = 0; gone < keys.size(); ++gone) {
            table.Add(keys[gone], nodes.Node(1));
            table.Remove(keys[gone], nodes.Node(1));
            table.Remove(keys[gone], nodes.Node(0));
            EXPECT_EQ(table.Find(keys[gone]), nullptr) << hashCase.name << " " << gone;
            for (size_t k = 0; k < keys.size(); ++k) {
                if (k == gone) continue;
                EXPECT_EQ(nodes.Listed(table.Find(keys[k])),
                          (std::vector<std::pair<int, int>>{{0, 1}}))
                    << hashCase.name << " gone " << gone << " key " << k;
            }
            table.Add(keys[gone], nodes.Node(2));
            EXPECT_EQ(nodes.Listed(table.Find(keys[gone])),
                      (std::vector<std::pair<int, int>>{{2, 1}}))
                << hashCase.name << " " << gone;
            table.Remove(keys[gone], nodes.Node(2));
            table.Add(keys[gone], nodes.Node(0));
        }
        EXPECT_EQ(table.Size(), keys.size()) << hashCase.name;
        // A removal of a node not counted, or of a key not held, changes nothing.
        table.Remove(keys[0], nodes.Node(3));
        table.Remove("not held", nodes.Node(0));
        EXPECT_EQ(nodes.Listed(table.Find(keys[0])), (std::vector<std::pair<int, int>>{{0, 1}}))
            << hashCase.name;
        EXPECT_EQ(table.Size(), keys.size()) << hashCase.name;
    }
}

// The key a table hands back stays where it is, with its text, while the
// table grows around it many times and other keys come and go; a cleared
// or moved-from table holds nothing and takes keys again.
TEST(CatalogueIndexTest, KeyedNodesKeepHeldKeysInPlaceWhileTheTableGrows) {
    FourNodes nodes;
    for (const HashCase& hashCase : kHashes) {
        const int others = hashCase.hash == &CKeyedNodes::DefaultHash ? 5000 : 300;
        CKeyedNodes table(hashCase.hash);
        const char* held = table.Add("Held.Name", nodes.Node(1));
        const CNodeSet* heldSet = table.Find("Held.Name");
        for (int k = 0; k < others; ++k) {
            table.Add("other " + std::to_string(k), nodes.Node(k % 4));
            if (k % 3 == 0) table.Remove("other " + std::to_string(k / 2), nodes.Node(k / 2 % 4));
        }
        EXPECT_EQ(table.Add("Held.Name", nodes.Node(1)), held) << hashCase.name;
        EXPECT_EQ(CKeyedNodes::KeyText(held), "Held.Name") << hashCase.name;
        EXPECT_EQ(table.Find("Held.Name"), heldSet) << hashCase.name;
        EXPECT_EQ(nodes.Listed(heldSet), (std::vector<std::pair<int, int>>{{1, 2}}))
            << hashCase.name;
        EXPECT_EQ(table.Find("held.name"), nullptr) << hashCase.name;

        CKeyedNodes moved(std::move(table));
        EXPECT_EQ(moved.Find("Held.Name"), heldSet) << hashCase.name;
        EXPECT_EQ(table.Size(), 0u) << hashCase.name;  // NOLINT(bugprone-use-after-move)
        EXPECT_EQ(table.Find("Held.Name"), nullptr) << hashCase.name;
        moved.Clear();
        EXPECT_EQ(moved.Size(), 0u) << hashCase.name;
        EXPECT_EQ(moved.Find("Held.Name"), nullptr) << hashCase.name;
        moved.Add("Held.Name", nodes.Node(3));
        EXPECT_EQ(nodes.Listed(moved.Find("Held.Name")), (std::vector<std::pair<int, int>>{{3, 1}}))
            << hashCase.name;
    }
}
