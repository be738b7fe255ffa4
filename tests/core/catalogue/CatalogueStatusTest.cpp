/*
 * Checks the catalogue's closing and pruning steps: FinalPass, which evaluates changed nodes,
 * reports progress through the host and carries out pending renames, and the removal of parts
 * either by input file or by output name. Parts are filed through PartBuilder and AddPart, or
 * placed by hand with BuildNode, and each test then reads node status, missing-part lists, name
 * lists and duplicate chains. CHeadlessHost receives progress and pump calls, and its m_onPump
 * callback lets a test watch progress or run a command in the middle of a pass. NextLine gives
 * every part fresh lines, so no two parts share a position in an input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/PartBuilder.h"
#include "core/catalogue/SortInfo.h"

namespace {

// Every part of these tests lies at its own place in its input: a part at
// the place of an earlier one would be taken for that part read again.
int NextLine() {
    // Static, so the count keeps growing across every test in this file: successive calls return
    // 201, 401, 601 and so on.
    static int line = 1;
    // A step of 200 leaves room for the 101 lines (line to line + 100) that FilePosting gives each
    // part, so two parts from one input never overlap.
    line += 200;
    return line;
}

// Two distinct inputs. Tests that pass no inputs file everything under kInputA.
const std::string kInputA = "/in/a.mbox";
const std::string kInputB = "/in/b.mbox";

// Files parts 1..total of one UU posting (a start on part 1, an end on the
// last) into the catalogue, each read from the input given for its number.
void FilePosting(MyCObArray& catalogue, const std::string& subject, const std::string& name,
                 const std::vector<int>& numbers, int total,
                 const std::vector<std::string>& inputs = {}) {
    // inputs is matched to numbers by position, and any number without an entry falls back to
    // kInputA.
    for (size_t k = 0; k < numbers.size(); ++k) {
        const int n = numbers[k];
        const int line = NextLine();
        PartBuilder part;
        // Only part 1 carries the file name and a non-zero type. The start marker goes on part 1
        // and the end marker on part number total, so numbers {1,2,4} of 5 give a start on 1 and
        // no end at all.
        part.Subject(subject)
            .Full(subject)
            .Name(n == 1 ? name : "")
            .Number(n, total)
            .Markers(n == 1, n == total)
            .Type(n == 1 ? 2 : 0)
            .Input(k < inputs.size() ? inputs[k] : kInputA)
            .Lines(line, line + 100);
        // An ASSERT inside a void helper returns only from the helper: a refused part stops this
        // loop but not the calling test.
        ASSERT_TRUE(catalogue.AddPart(part.Take()));
    }
}

// Parts 1, 2 and 4 of 5, plus a one-part posting whose subject and number declare 2004 parts. Both
// nodes get list state 5 before the pass.
TEST(CatalogueStatusTest, FinalPassEvaluatesChangedNodesOnly) {
    CHeadlessHost host;
    MyCObArray catalogue(&host);
    FilePosting(catalogue, "holiday", "pics.zip", {1, 2, 4}, 5);
    PartBuilder dated;
    dated.Subject("the party (1/2004)")
        .Name("party.zip")
        .Number(1, 2004)
        .Markers(1, 1)
        .Type(2)
        .Lines(1, 50);
    ASSERT_TRUE(catalogue.AddPart(dated.Take()));
    // The dated posting does not join the holiday node. Holiday was filed first and is expected at
    // index 0.
    ASSERT_EQ(catalogue.GetSize(), 2);
    CSortInfo* holiday = catalogue.GetAt(0);
    CSortInfo* party = catalogue.GetAt(1);
    holiday->m_nListState = 5;
    party->m_nListState = 5;

    catalogue.FinalPass();
    // Holiday lacks parts 3 and 5, so it is incomplete, its missing list names both separated by a
    // comma, and its list state is reset to 0.
    EXPECT_EQ(holiday->m_nStatus, STATUS_INCOMPLETE);
    EXPECT_EQ(holiday->StatusColour(), 0x000080u);
    EXPECT_EQ(holiday->MissingParts(holiday->NamedPartAt(0)), "3,5");
    EXPECT_EQ(holiday->m_nListState, 0);
    // The party node holds its only part with both markers, so after the pass its expected count
    // is 1 rather than the declared 2004 and it is complete.
    EXPECT_EQ(party->m_nStatus, STATUS_COMPLETE);
    EXPECT_EQ(party->m_nExpected, 1);
    EXPECT_EQ(party->MissingParts(party->NamedPartAt(0)), "(None)");
    // Once the pass ends, the host's progress is cleared to -1.
    EXPECT_EQ(host.Progress(), -1);

    // A node not changed since is left as it is.
    party->m_nListState = 1;
    // List state 1 and an odd expected count let the test see whether the next pass touched this
    // node; both values must survive it.
    party->m_nExpected = 7;
    // Filing part 3 changes the holiday node, so it is evaluated again and now misses only part 5.
    FilePosting(catalogue, "holiday", "pics.zip", {3}, 5);
    catalogue.FinalPass();
    EXPECT_EQ(holiday->m_nStatus, STATUS_INCOMPLETE);
    EXPECT_EQ(holiday->MissingParts(holiday->NamedPartAt(0)), "5");
    EXPECT_EQ(party->m_nListState, 1);
    EXPECT_EQ(party->m_nExpected, 7);
}

// Three complete two-part postings. The pump records the progress shown each time it is called,
// and the expectations show one call per node.
TEST(CatalogueStatusTest, FinalPassShowsProgressAndPumpsBetweenNodes) {
    CHeadlessHost host;
    MyCObArray catalogue(&host);
    for (const char* subject : {"one", "two", "three"})
        FilePosting(catalogue, subject, std::string(subject) + ".zip", {1, 2}, 2);
    std::vector<int> seen;
    host.m_onPump = [&] {
        seen.push_back(host.Progress());
        return true;
    };
    catalogue.FinalPass();
    // The values fit index × 100 / (count − 1): 0, 50 and 100 for nodes 0, 1 and 2.
    EXPECT_EQ(seen, (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(host.Progress(), -1);

    // One node: no percentage, but still a pump.
    MyCObArray single(&host);
    FilePosting(single, "alone", "alone.zip", {1, 2}, 2);
    seen.clear();
    single.FinalPass();
    // With one node, count − 1 would be 0, so progress stays at -1 while the pump is still called
    // once.
    EXPECT_EQ(seen, (std::vector<int>{-1}));
    EXPECT_EQ(single.GetAt(0)->m_nStatus, STATUS_COMPLETE);
}

// One node from input A and two from B. The pump removes all of B's parts the first time it runs,
// while the pass is between nodes.
TEST(CatalogueStatusTest, FinalPassSurvivesCommandsRunByThePump) {
    CHeadlessHost host;
    MyCObArray catalogue(&host);
    FilePosting(catalogue, "one", "one.zip", {1, 2}, 2, {kInputA, kInputA});
    FilePosting(catalogue, "two", "two.zip", {1, 2}, 2, {kInputB, kInputB});
    FilePosting(catalogue, "three", "three.zip", {1, 2}, 2, {kInputB, kInputB});
    bool removed = false;
    host.m_onPump = [&] {
        // This deletes the two later nodes while FinalPass is still walking the list. The test
        // requires the pass to finish and still evaluate the one node left.
        if (!removed) catalogue.RemovePartsOfInput(kInputB);
        removed = true;
        return true;
    };
    catalogue.FinalPass();
    ASSERT_EQ(catalogue.GetSize(), 1);
    EXPECT_EQ(catalogue.GetAt(0)->m_nStatus, STATUS_COMPLETE);
}

// Two postings share photo.zip, so the later node's first part is flagged for renaming. The movie
// part, filed with type 15, is flagged for extension detection.
TEST(CatalogueStatusTest, FinalPassCarriesOutPendingRenames) {
    MyCObArray catalogue;
    FilePosting(catalogue, "first posting", "photo.zip", {1}, 1);
    FilePosting(catalogue, "second posting", "photo.zip", {1, 2}, 2);
    PartBuilder movie;
    movie.Subject("movie").Name("movie").Number(1, 2).Markers(1, 0).Type(15).Lines(1, 20);
    ASSERT_TRUE(catalogue.AddPart(movie.Take()));
    ASSERT_EQ(catalogue.GetSize(), 3);
    CSortInfo* second = catalogue.GetAt(1);
    ASSERT_TRUE(second->GetAt(0)->TestFlag(FLAG_RENAME));
    ASSERT_TRUE(catalogue.GetAt(2)->GetAt(0)->TestFlag(FLAG_DETECTEXT));

    // The pass renames the flagged part to photo01.zip in both the part and the node's name list,
    // and clears the flag. Name lookup is updated too, so each name finds its own node.
    catalogue.FinalPass();
    ASSERT_EQ(second->NameCount(), 1);
    EXPECT_EQ(second->NameAt(0), "photo01.zip");
    EXPECT_EQ(second->GetAt(0)->m_strFileName, "photo01.zip");
    EXPECT_FALSE(second->GetAt(0)->TestFlag(FLAG_RENAME));
    EXPECT_EQ(second->m_nStatus, STATUS_COMPLETE);
    EXPECT_EQ(catalogue.FindNodeByName("photo01.zip", true, -1), 1);
    EXPECT_EQ(catalogue.FindNodeByName("photo.zip", true, -1), 0);
    // Extension detection gives the movie part the name movie.mpg and clears its flag.
    EXPECT_EQ(catalogue.GetAt(2)->NameAt(0), "movie.mpg");
    EXPECT_FALSE(catalogue.GetAt(2)->GetAt(0)->TestFlag(FLAG_DETECTEXT));

    // A part marked for renaming in a node that is not to be evaluated
    // again still ends up listed under a name.
    catalogue.GetAt(0)->GetAt(0)->SetFlag(FLAG_RENAME);
    ASSERT_EQ(catalogue.GetAt(0)->m_nStatus, STATUS_COMPLETE);
    catalogue.FinalPass();
    ASSERT_EQ(catalogue.GetAt(0)->NameCount(), 1);
    EXPECT_EQ(catalogue.GetAt(0)->NameAt(0), catalogue.GetAt(0)->GetAt(0)->m_strFileName);
}

// Input A supplied all three parts of a.zip, so removing A empties that node and removes it. The
// b.zip node moves to index 0 and its name lookup follows.
TEST(CatalogueStatusTest, RemovingAnInputThatSuppliedEveryPartRemovesTheNode) {
    MyCObArray catalogue;
    FilePosting(catalogue, "all from a", "a.zip", {1, 2, 3}, 3);
    FilePosting(catalogue, "from b", "b.zip", {1, 2}, 2, {kInputB, kInputB});
    ASSERT_EQ(catalogue.GetSize(), 2);
    const CSortInfo* fromB = catalogue.GetAt(1);
    catalogue.RemovePartsOfInput(kInputA);
    ASSERT_EQ(catalogue.GetSize(), 1);
    EXPECT_EQ(catalogue.GetAt(0), fromB);
    EXPECT_EQ(catalogue.FindNodeByName("a.zip", true, -1), -1);
    EXPECT_EQ(catalogue.FindNodeByName("b.zip", true, -1), 0);
    // With no parts left from A, no last end can be found for it.
    EXPECT_FALSE(catalogue.LastEndOf(kInputA, false, nullptr, nullptr));
    // Nothing else changed.
    EXPECT_EQ(fromB->GetSize(), 2);
    EXPECT_EQ(fromB->m_nFound, 2);
}

// Part 1 comes from A and parts 2 and 3 from B, so removing A leaves a node without its start.
TEST(CatalogueStatusTest, RemovingAnInputKeepsTheOtherInputsParts) {
    MyCObArray catalogue;
    FilePosting(catalogue, "mixed", "m.zip", {1, 2, 3}, 3, {kInputA, kInputB, kInputB});
    catalogue.FinalPass();
    CSortInfo* node = catalogue.GetAt(0);
    ASSERT_EQ(node->m_nStatus, STATUS_COMPLETE);

    // Paths differing in case are different files.
    catalogue.RemovePartsOfInput("/in/A.mbox");
    // The path with different case matched nothing, so all three parts and the status stay.
    EXPECT_EQ(node->GetSize(), 3);
    EXPECT_EQ(node->m_nStatus, STATUS_COMPLETE);

    catalogue.RemovePartsOfInput(kInputA);
    ASSERT_EQ(catalogue.GetSize(), 1);
    ASSERT_EQ(node->GetSize(), 2);
    EXPECT_EQ(node->m_nFound, 2);
    EXPECT_EQ(node->NameCount(), 0);  // the name came with part 1
    // Removal only marks the node changed. The next FinalPass gives it the no-start status and the
    // colour the test expects for that status.
    EXPECT_EQ(node->m_nStatus, STATUS_CHANGED);
    catalogue.FinalPass();
    EXPECT_EQ(node->m_nStatus, STATUS_NO_START);
    EXPECT_EQ(node->StatusColour(), 0x808080u);
}

// With automatic duplicate removal on, the same one-part posting is read from B and then from A.
// B's part stays in the node and A's copy is chained behind it through m_pNextDup.
TEST(CatalogueStatusTest, RemovingAnInputDropsItsCopiesFromOtherChains) {
    CCatalogueSettings settings;
    settings.m_bAutoDuplicateRemoval = true;
    MyCObArray catalogue(nullptr, settings);
    FilePosting(catalogue, "single", "s.zip", {1}, 1, {kInputB});
    FilePosting(catalogue, "single", "s.zip", {1}, 1, {kInputA});
    ASSERT_EQ(catalogue.GetSize(), 1);
    CSortInfo* node = catalogue.GetAt(0);
    ASSERT_EQ(node->GetSize(), 1);
    ASSERT_NE(node->GetAt(0)->m_pNextDup, nullptr);
    ASSERT_EQ(node->GetAt(0)->InputFile(), kInputB);
    // The copy's start is read before removal, so the test can check afterwards that nothing is
    // found there under A.
    const int64_t copyAt = node->GetAt(0)->m_pNextDup->m_llStartPos;
    ASSERT_TRUE(catalogue.FindPartAt(kInputA, copyAt, nullptr));

    catalogue.RemovePartsOfInput(kInputA);
    EXPECT_EQ(node->GetAt(0)->m_pNextDup, nullptr);
    EXPECT_FALSE(catalogue.FindPartAt(kInputA, copyAt, nullptr));
    EXPECT_TRUE(catalogue.FindPartAt(kInputB, node->GetAt(0)->m_llStartPos, nullptr));
}

// A node of the catalogue holding exactly the parts given, in that order:
// the first filed normally, the others placed by hand.
struct Piece {
    const char* name;
    // Part number out of a total of 2. The value 0 is used below for a part placed before an
    // output's first part.
    int part;
    // Makes BuildNode add name to the node's name list for this part. The first piece is filed by
    // AddPart, which decides its name itself.
    bool named;
    const char* subject = "two files";
};

// Only the first piece goes through AddPart, which makes the node. Later pieces are added
// directly, so the test controls their order exactly without any matching, and RebuildNames runs
// once they are all in place.
CSortInfo* BuildNode(MyCObArray& catalogue, const std::vector<Piece>& pieces) {
    CSortInfo* node = nullptr;
    for (const Piece& piece : pieces) {
        const int line = NextLine();
        PartBuilder builder;
        builder.Subject(piece.subject)
            .Name(piece.name)
            .Number(piece.part, 2)
            .Markers(piece.part == 1, piece.part == 2)
            .Lines(line, line + 20);
        CFInfo* part = builder.Take();
        if (!node) {
            EXPECT_TRUE(catalogue.AddPart(part));
            // The node AddPart has just made is expected at the end of the list.
            node = catalogue.GetAt(catalogue.GetSize() - 1);
        } else {
            node->Add(part);
            if (piece.named) node->AddName(piece.name, part);
        }
    }
    node->RebuildNames();
    return node;
}

TEST(CatalogueStatusTest, RemoveOutputTakesOneOutputWithItsHeader) {
    MyCObArray catalogue;
    CSortInfo* node = BuildNode(
        catalogue,
        {{"a.zip", 1, true}, {"", 2, false}, {"", 0, false}, {"b.zip", 1, true}, {"", 2, false}});
    catalogue.FinalPass();
    ASSERT_EQ(node->NameCount(), 2);
    CFInfo* header = node->GetAt(2);
    EXPECT_EQ(catalogue.RemoveOutput("b.zip", node, node->NamedPartAt(1)), 1);
    ASSERT_EQ(node->GetSize(), 2);
    EXPECT_EQ(node->IndexOfPart(header), -1);
    ASSERT_EQ(node->NameCount(), 1);
    EXPECT_EQ(node->NameAt(0), "a.zip");
    EXPECT_EQ(node->m_nFound, 2);
    EXPECT_EQ(node->m_nStatus, STATUS_CHANGED);
    EXPECT_EQ(catalogue.FindNodeByName("b.zip", true, -1), -1);
}

// Both outputs can keep the name a.zip only because automatic renaming is off. The loop runs once
// with the first output's part given and once with null.
TEST(CatalogueStatusTest, RemoveOutputStopsAtTheNextOutputOfTheSameName) {
    CCatalogueSettings settings;
    settings.m_bNoAutoRename = true;
    for (bool withFirst : {true, false}) {
        MyCObArray catalogue(nullptr, settings);
        CSortInfo* node = BuildNode(
            catalogue,
            {{"a.zip", 1, true}, {"a.zip", 2, false}, {"a.zip", 1, true}, {"", 2, false}});
        ASSERT_EQ(node->NameCount(), 2);
        const CFInfo* second = node->NamedPartAt(1);
        const CFInfo* first = withFirst ? node->NamedPartAt(0) : nullptr;
        EXPECT_EQ(catalogue.RemoveOutput("a.zip", node, first), 1);
        if (withFirst) {
            // The second output of that name stays.
            ASSERT_EQ(node->GetSize(), 2);
            EXPECT_EQ(node->GetAt(0), second);
            EXPECT_EQ(node->NameCount(), 1);
        } else {
            // Without a first part every part of the name goes, and the
            // emptied node with them.
            EXPECT_EQ(catalogue.GetSize(), 0);
            EXPECT_FALSE(catalogue.ContainsNode(node));
        }
    }
}

TEST(CatalogueStatusTest, RemoveOutputEndsAtAnotherNameAndNeedsTheExactName) {
    MyCObArray catalogue;
    CSortInfo* node = BuildNode(
        catalogue, {{"a.zip", 1, true}, {"A.ZIP", 2, false}, {"b.zip", 1, true}, {"", 2, false}});
    // The output must be named byte-exact; its later parts ignoring case.
    EXPECT_EQ(catalogue.RemoveOutput("A.zip", node, nullptr), 0);
    EXPECT_EQ(node->GetSize(), 4);
    EXPECT_EQ(catalogue.RemoveOutput("a.zip", node, nullptr), 1);
    ASSERT_EQ(node->GetSize(), 2);
    EXPECT_EQ(node->GetAt(0)->m_strFileName, "b.zip");
}

// A node with no names is matched on its subject. Removing its only output empties the node and
// removes it.
TEST(CatalogueStatusTest, RemoveOutputByTheSubjectOfANamelessOutput) {
    MyCObArray catalogue;
    CSortInfo* node =
        BuildNode(catalogue, {{"", 2, false, "no names"}, {"", 3, false, "no names"}});
    ASSERT_EQ(node->NameCount(), 0);
    EXPECT_EQ(catalogue.RemoveOutput("other", node, nullptr), 0);
    EXPECT_TRUE(catalogue.ContainsNode(node));
    EXPECT_EQ(catalogue.RemoveOutput("no names", node, nullptr), 1);
    EXPECT_EQ(catalogue.GetSize(), 0);
}

// An empty name or a null node is refused with -1. A node that is not in this catalogue gives 0.
TEST(CatalogueStatusTest, RemoveOutputRefusesWhatItCannotUse) {
    MyCObArray catalogue;
    CSortInfo* node = BuildNode(catalogue, {{"a.zip", 1, true}, {"", 2, false}});
    EXPECT_EQ(catalogue.RemoveOutput("", node, nullptr), -1);
    EXPECT_EQ(catalogue.RemoveOutput("a.zip", nullptr, nullptr), -1);
    CSortInfo stranger;
    EXPECT_EQ(catalogue.RemoveOutput("a.zip", &stranger, nullptr), 0);
    // A first part of another node: the walk starts at the node's first part.
    CSortInfo* other = BuildNode(catalogue, {{"c.zip", 1, true, "other"}});
    // other's part is not in node, so the walk begins at node's first part and removes the whole
    // a.zip output. That empties node, and only other remains.
    EXPECT_EQ(catalogue.RemoveOutput("a.zip", node, other->GetAt(0)), 1);
    EXPECT_FALSE(catalogue.ContainsNode(node));
    EXPECT_EQ(catalogue.GetSize(), 1);
}

}  // namespace
