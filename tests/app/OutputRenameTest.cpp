// Renaming outputs from the output list, over a mailbox made by uuencode:
// one output renamed with all its parts, several through wildcard patterns,
// and the part whose subject names an output.

#include "app/OutputRename.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/PartBuilder.h"
#include "core/catalogue/SortInfo.h"
#include "core/scan/ScanOptions.h"
#include "core/scan/Scanner.h"

namespace {

// pic01.jpg, pic02.jpg, pic10.jpg, photo.jpg (one part each), file01.jpg
// (two parts) and lost.bin (part 2 of 3 alone).
const std::string kPictures = QDX_FIXTURES_DIR "/rename/pictures.mbox";

class OutputRenameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        catalogue.AddInputFile(kPictures);
        CScanOptions options;
        ASSERT_GT(ScanInputFile(kPictures, catalogue, &host, options), 0);
        rows.Refresh(catalogue, false, false, false);
    }
    int RowNamed(std::string_view name) const {
        for (int i = 0; i < rows.GetSize(); ++i)
            if (rows.GetAt(i).Name() == name) return i;
        return -1;
    }
    std::vector<int> Rows(std::initializer_list<const char*> names) const {
        std::vector<int> found;
        for (const char* name : names) {
            found.push_back(RowNamed(name));
            EXPECT_GE(found.back(), 0) << name;
        }
        return found;
    }

    CHeadlessHost host;
    MyCObArray catalogue{&host};
    COutputRows rows;
};

TEST_F(OutputRenameTest, ThePartsCarryingTheNameTakeTheNewOneAndTheRowFollows) {
    const int row = RowNamed("file01.jpg");
    ASSERT_GE(row, 0);
    rows.GetAt(row).m_bSelected = true;
    CSortInfo* node = rows.GetAt(row).m_pNode;
    ASSERT_EQ(node->GetSize(), 2);
    const std::string size = rows.GetAt(row).m_strText.substr(std::string("file01.jpg").size());

    ASSERT_TRUE(RenameOutputRow(rows, row, "Sunset over the bay.jpg"));
    const COutputRow& renamed = rows.GetAt(row);
    EXPECT_EQ(renamed.m_strText, "Sunset over the bay.jpg" + size);
    EXPECT_EQ(renamed.m_pNode, node);
    EXPECT_EQ(renamed.m_pPart, node->GetAt(0));
    EXPECT_TRUE(renamed.m_bSelected);
    EXPECT_EQ(node->Names(), std::vector<std::string>{"Sunset over the bay.jpg"});
    // The UU part that follows its begin line names no file of its own.
    EXPECT_EQ(node->GetAt(0)->m_strFileName, "Sunset over the bay.jpg");
    EXPECT_EQ(node->GetAt(1)->m_strFileName, "");
    EXPECT_EQ(node->GetAt(0)->m_strOrigName, "file01.jpg");  // what the data said stays
    // The catalogue finds the output by its new name only.
    const int found = catalogue.FindNodeByName("sunset over the BAY.jpg", true, -1);
    ASSERT_GE(found, 0);
    EXPECT_EQ(catalogue.GetAt(found), node);
    EXPECT_EQ(catalogue.FindNodeByName("file01.jpg", true, -1), -1);
}

TEST_F(OutputRenameTest, NothingChangesForTheSameNameAnEmptyOneOrARowWithoutItsStart) {
    const int pic = RowNamed("pic01.jpg");
    ASSERT_GE(pic, 0);
    EXPECT_FALSE(RenameOutputRow(rows, pic, ""));
    EXPECT_FALSE(RenameOutputRow(rows, pic, "pic01.jpg"));
    EXPECT_EQ(rows.GetAt(pic).m_pNode->NameAt(0), "pic01.jpg");
    // A case change is a rename.
    EXPECT_TRUE(RenameOutputRow(rows, pic, "PIC01.JPG"));
    EXPECT_EQ(rows.GetAt(pic).m_pNode->NameAt(0), "PIC01.JPG");

    const int lost = RowNamed("lost.bin");
    ASSERT_GE(lost, 0);
    ASSERT_EQ(rows.GetAt(lost).m_pPart, nullptr);
    EXPECT_FALSE(RenameOutputRow(rows, lost, "found.bin"));
    EXPECT_EQ(rows.GetAt(lost).m_strText, "lost.bin");
    EXPECT_FALSE(RenameOutputRow(rows, -1, "x"));
    EXPECT_FALSE(RenameOutputRow(rows, rows.GetSize(), "x"));
}

struct WildcardCase {
    const char* from;
    const char* to;
    std::vector<std::pair<const char*, const char*>> renames;  // old name, new name
};

TEST_F(OutputRenameTest, WildcardPatternsRenameTheMatchingSelectedRows) {
    const std::vector<int> selected = Rows({"pic01.jpg", "pic02.jpg", "pic10.jpg", "photo.jpg"});
    const WildcardCase cases[] = {
        {"pic??.jpg",
         "img??.jpg",
         {{"pic01.jpg", "img01.jpg"}, {"pic02.jpg", "img02.jpg"}, {"pic10.jpg", "img10.jpg"}}},
        {"pic1?.jpg", "x?.jpg", {{"pic10.jpg", "x0.jpg"}}},
        {"p*.jpg",
         "holiday-*.jpg",
         {{"pic01.jpg", "holiday-ic01.jpg"},
          {"pic02.jpg", "holiday-ic02.jpg"},
          {"pic10.jpg", "holiday-ic10.jpg"},
          {"photo.jpg", "holiday-hoto.jpg"}}},
        // Illegal characters of the result are dropped; a result that is the
        // old name is no rename.
        {"pic0?.jpg", "pi:c0?.jpg", {}},
        {"pic0?.jpg", "a|b?.jpg", {{"pic01.jpg", "ab1.jpg"}, {"pic02.jpg", "ab2.jpg"}}},
        {"*.gif", "*.png", {}},
    };
    for (const WildcardCase& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        const std::vector<CRowRename> renames =
            WildcardRenames(rows, selected, c.from, c.to, catalogue.Settings());
        ASSERT_EQ(renames.size(), c.renames.size());
        for (size_t i = 0; i < renames.size(); ++i) {
            EXPECT_EQ(renames[i].nRow, RowNamed(c.renames[i].first));
            EXPECT_EQ(renames[i].strNewName, c.renames[i].second);
        }
    }
    // Only the selected rows are looked at.
    EXPECT_TRUE(
        WildcardRenames(rows, Rows({"file01.jpg"}), "pic??.jpg", "img??.jpg", catalogue.Settings())
            .empty());
}

TEST_F(OutputRenameTest, TheSubjectOfARowIsThatOfThePartCarryingItsName) {
    const COutputRow& pic = rows.GetAt(RowNamed("pic02.jpg"));
    ASSERT_NE(SubjectPartOfRow(pic), nullptr);
    // The full subject is the subject line without its part counter.
    EXPECT_EQ(SubjectPartOfRow(pic)->m_strFullSubject, "[Summer 2024] Harbour lights - pic02.jpg ");
    const COutputRow& sunset = rows.GetAt(RowNamed("file01.jpg"));
    EXPECT_EQ(SubjectPartOfRow(sunset), sunset.m_pNode->GetAt(0));
    EXPECT_EQ(SubjectPartOfRow(sunset)->m_strFullSubject, "Sunset over the bay  file01.jpg");
    // An output listed by its subject: the node's first part.
    const COutputRow& lost = rows.GetAt(RowNamed("lost.bin"));
    EXPECT_EQ(SubjectPartOfRow(lost), lost.m_pNode->GetAt(0));
    EXPECT_EQ(SubjectPartOfRow(COutputRow{}), nullptr);
}

TEST(SubjectPartOfRowTest, AHeaderPartNumberedZeroGivesWayToTheNext) {
    MyCObArray catalogue;
    for (int number : {0, 1, 2}) {
        PartBuilder part;
        part.Subject("album")
            .Full("album ")
            .Number(number, 2)
            .Markers(number == 1 ? 1 : 0, number == 2 ? 1 : 0)
            .Lines(number * 100 + 1, number * 100 + 50);
        ASSERT_TRUE(catalogue.AddPart(part.Take()));
    }
    ASSERT_EQ(catalogue.GetSize(), 1);
    const CSortInfo* node = catalogue.GetAt(0);
    ASSERT_EQ(node->GetAt(0)->m_nPart, 0);
    COutputRow row;
    row.m_strText = "no such name";
    row.m_pNode = const_cast<CSortInfo*>(node);
    EXPECT_EQ(SubjectPartOfRow(row), node->GetAt(1));
}

}  // namespace
