#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/catalogue/Catalogue.h"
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
