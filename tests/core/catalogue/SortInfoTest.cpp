/*
 * Checks CSortInfo, a catalogue node that holds parts in an array plus a list of named outputs,
 * each name pointing at the part that starts it. FileParts builds parts with PartBuilder and files
 * them through MyCObArray::AddPart, while the other tests call the node directly. The cases cover
 * seeding the node from a first part, lookups by full subject, name and flag, and keeping the name
 * list in step with renames, rebuilds and array edits.
 */
#include "core/catalogue/SortInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/PartBuilder.h"

namespace {

// A node of the catalogue holding the parts described, in filing order.
struct PartPlan {
    const char* name;
    int part;
    int total;
    int starts;
    int ends;
};

CSortInfo* FileParts(MyCObArray& catalogue, std::initializer_list<PartPlan> plans,
                     const std::string& subject = "post") {
    int line = 1;
    for (const PartPlan& s : plans) {
        PartBuilder p;
        p.Subject(subject)
            .Full(subject)
            .Name(s.name)
            .Number(s.part, s.total)
            .Markers(s.starts, s.ends)
            .Type(s.name[0] ? 2 : 0)
            .Lines(line, line + 20);
        line += 30;
        EXPECT_TRUE(catalogue.AddPart(p.Take()));
    }
    return catalogue.GetAt(catalogue.GetSize() - 1);
}

// The first part sets the subject and partial id, takes its total of 5 as the expected count and 3
// as the group total, counts itself found and becomes the first named output.
TEST(SortInfoTest, InitFromFirstPart) {
    CSortInfo node;
    PartBuilder p;
    p.Subject("subject").PartialId("id").Name("a.zip").Number(2, 5).Group(1, 3);
    CFInfo* part = p.Take();
    node.InitFromFirstPart(part);
    EXPECT_EQ(node.Subject(), "subject");
    EXPECT_EQ(node.PartialId(), "id");
    EXPECT_EQ(node.m_nExpected, 5);
    EXPECT_EQ(node.m_nGroupTotal, 3);
    EXPECT_EQ(node.m_nFound, 1);
    ASSERT_EQ(node.NameCount(), 1);
    EXPECT_EQ(node.NamedPartAt(0), part);
    EXPECT_EQ(node.GetAt(0), part);

    CSortInfo text;
    PartBuilder t(ENC_TEXT);
    t.Number(0, -1);
    text.InitFromFirstPart(t.Take());
    EXPECT_EQ(text.m_nFound, 0);
    EXPECT_EQ(text.m_nGroupTotal, -1);
    EXPECT_EQ(text.NameCount(), 0);
}

// The result is -2 when the query is non-empty and no part has a full subject, and -1 when none
// matches. Otherwise it is the index of the match, compared without case. An empty query gives -1
// even on an empty node.
TEST(SortInfoTest, FindPartByFullSubjectResults) {
    CSortInfo node;
    EXPECT_EQ(node.FindPartByFullSubject("x"), -2);
    EXPECT_EQ(node.FindPartByFullSubject(""), -1);
    PartBuilder a;
    a.Number(1, 2);
    node.InitFromFirstPart(a.Take());
    EXPECT_EQ(node.FindPartByFullSubject("x"), -2);  // no part has one
    PartBuilder b;
    b.Full("Some Post").Number(2, 2);
    node.AddPart(b.Take());
    EXPECT_EQ(node.FindPartByFullSubject("SOME POST"), 1);
    EXPECT_EQ(node.FindPartByFullSubject("other"), -1);
}

// The lookup passes over the header part numbered 0 and returns the data part with the same name;
// names match without case.
TEST(SortInfoTest, PartForNameSkipsAnIntroducingHeaderPart) {
    CSortInfo node;
    PartBuilder header(ENC_BASE64);
    header.Name("a.zip").Number(0, -1);
    node.InitFromFirstPart(header.Take());
    PartBuilder data(ENC_BASE64);
    data.Name("a.zip").Number(1, -1);
    node.AddPart(data.Take());
    ASSERT_EQ(node.GetSize(), 2);
    EXPECT_EQ(node.PartForName("A.ZIP"), node.GetAt(1));
    EXPECT_EQ(node.PartForName("b.zip"), nullptr);
    EXPECT_EQ(node.PartForName(""), nullptr);
}

// The mask matches a part with any of its bits, and the search starts after the given index. Any
// negative start, such as -7, searches from index 0.
TEST(SortInfoTest, FlagsAcrossParts) {
    MyCObArray catalogue;
    CSortInfo* node =
        FileParts(catalogue, {{"a.zip", 1, 3, 1, 0}, {"", 2, 3, 0, 0}, {"", 3, 3, 0, 1}});
    ASSERT_EQ(node->GetSize(), 3);
    node->GetAt(1)->SetFlag(FLAG_INSTREAM);
    node->GetAt(2)->SetFlag(FLAG_STREAMWAIT);
    EXPECT_EQ(node->FindNextWithFlag(FLAG_INSTREAM | FLAG_STREAMWAIT, -1), 1);
    EXPECT_EQ(node->FindNextWithFlag(FLAG_INSTREAM | FLAG_STREAMWAIT, 1), 2);
    EXPECT_EQ(node->FindNextWithFlag(FLAG_INSTREAM, -7), 1);
    EXPECT_EQ(node->FindNextWithFlag(FLAG_INSTREAM, 1), -1);
    node->ClearFlagAll(FLAG_INSTREAM | FLAG_STREAMWAIT);
    EXPECT_EQ(node->FindNextWithFlag(FLAG_INSTREAM | FLAG_STREAMWAIT, -1), -1);
}

TEST(SortInfoTest, RenameOutputStopsAtTheNextOutputOfThatName) {
    // Two outputs of one name in one node (as NoAutoRename keeps them), and
    // a part of another name between them.
    CSortInfo node;
    const char* names[] = {"a.zip", "a.zip", "b.zip", "a.zip", "A.ZIP"};
    for (int i = 0; i < 5; ++i) {
        PartBuilder p;
        p.Name(names[i]).Number(i + 1, 5);
        node.Add(p.Take());
    }
    node.AddName("a.zip", node.GetAt(0));
    node.AddName("b.zip", node.GetAt(2));
    node.AddName("a.zip", node.GetAt(3));
    // Outputs start at 0 (a.zip), 2 (b.zip) and 3 (a.zip). Renaming from 0 rewrites a.zip parts
    // only up to index 3, so parts 0 and 1 become c.zip while parts 2, 3 and 4 keep their names.
    EXPECT_TRUE(node.RenameOutput(node.GetAt(0), "c.zip"));
    const char* after[] = {"c.zip", "c.zip", "b.zip", "a.zip", "A.ZIP"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(node.GetAt(i)->m_strFileName, after[i]) << i;
    PartBuilder stranger;
    std::unique_ptr<CFInfo> notHere(stranger.Take());
    EXPECT_FALSE(node.RenameOutput(notHere.get(), "d.zip"));
}

TEST(SortInfoTest, RebuildNamesCountsAndListsOutputs) {
    MyCObArray catalogue;
    CSortInfo* node =
        FileParts(catalogue, {{"a.zip", 1, 3, 1, 0}, {"", 2, 3, 0, 0}, {"", 3, 3, 0, 1}});
    node->ClearNames();
    node->m_nFound = 0;
    node->RebuildNames();
    EXPECT_EQ(node->m_nFound, 3);
    ASSERT_EQ(node->NameCount(), 1);
    EXPECT_EQ(node->NameAt(0), "a.zip");
    EXPECT_EQ(catalogue.FindNodeByName("a.zip", true, -1), 0);

    // With NoAutoRename a repeated name that does not continue the last
    // output starts another output of that name.
    CCatalogueSettings settings;
    settings.m_bNoAutoRename = true;
    MyCObArray keep(nullptr, settings);
    CSortInfo* twice =
        FileParts(keep, {{"a.zip", 1, 1, 1, 1}, {"a.zip", 1, 1, 1, 1}}, "two copies");
    // Coming from another input file, the second copy does not continue the first output, so each
    // part gets its own name.
    twice->GetAt(1)->SetInputFile("/in/other");
    twice->RebuildNames();
    EXPECT_EQ(twice->NameCount(), twice->GetSize());
}

TEST(SortInfoTest, ArrayChangesKeepNamedPartsInTheArray) {
    MyCObArray catalogue;
    CSortInfo* node = FileParts(catalogue, {{"a.zip", 1, 2, 1, 0}, {"", 2, 2, 0, 1}});
    // DetachAt gives the part to the caller and drops its name entry, so the catalogue no longer
    // finds a.zip.
    std::unique_ptr<CFInfo> first = node->DetachAt(0);
    EXPECT_EQ(node->NameCount(), 0);
    EXPECT_EQ(catalogue.FindNodeByName("a.zip", true, -1), -1);
    node->InsertAt(0, first.release());
    node->AddName("a.zip", node->GetAt(0));
    PartBuilder other;
    other.Name("b.zip").Number(1, 2).Lines(500, 520);
    // ReplaceAt with false returns the old part and repoints the name entry at the replacement.
    std::unique_ptr<CFInfo> old = node->ReplaceAt(0, other.Take(), false);
    EXPECT_EQ(node->NamedPartAt(0), node->GetAt(0));
    EXPECT_EQ(old->m_strFileName, "a.zip");
    MyCObArray::CPartLocation location;
    EXPECT_FALSE(catalogue.FindPartAt("/in/news.txt", 60, &location));
    EXPECT_TRUE(catalogue.FindPartAt("/in/news.txt", 500 * 50, &location));
}

}  // namespace
