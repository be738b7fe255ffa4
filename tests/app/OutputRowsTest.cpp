/*
 * Tests COutputRows, the list of output rows built from a scanned catalogue. Refresh returns how
 * many rows it added and deleted. With all flags false, a repeated refresh relists only nodes
 * marked STATUS_CHANGED, appending their rows at the end with the selection kept. Called as
 * Refresh(catalogue, true, true, false), it relists every row in ascending text order. Also
 * covered are the size-text helpers for output and input rows and the property lines of an output.
 */
#include "app/OutputRows.h"

#include <gtest/gtest.h>

#include <string>

#include "app/InputRowText.h"
#include "app/OutputProperties.h"
#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"
#include "core/scan/ScanOptions.h"
#include "core/scan/Scanner.h"

namespace {

// Outputs complete (delta.bin), incomplete (epsilon.bin), with a part too
// many (zeta.bin) and without their start (eta.bin).
const std::string kMailbox = QDX_FIXTURES_DIR "/purge/outputs-in-every-state.mbox";
// A three-part UU file whose single output is beta.bin.
const std::string kThreeParts = QDX_FIXTURES_DIR "/e2e/uu-three-parts.txt";

class OutputRowsTest : public ::testing::Test {
  protected:
    // An ASSERT failure here ends only this helper, not the calling test.
    void Scan(const std::string& path) {
        CScanOptions options;
        catalogue.AddInputFile(path);
        ASSERT_GT(ScanInputFile(path, catalogue, &host, options), 0);
    }
    // Returns -1 when no row shows the name; the removal test relies on that.
    int RowNamed(std::string_view name) const {
        for (int i = 0; i < rows.GetSize(); ++i)
            if (rows.GetAt(i).Name() == name) return i;
        return -1;
    }

    CHeadlessHost host;
    MyCObArray catalogue{&host};
    COutputRows rows;
};

TEST_F(OutputRowsTest, ListsEveryOutputWithItsSizeAndTheUnusableByItsSubject) {
    Scan(kMailbox);
    // The first refresh lists every row, so nAdded equals the row count.
    const COutputRefresh done = rows.Refresh(catalogue, false, false, false);
    EXPECT_EQ(done.nAdded, rows.GetSize());
    EXPECT_EQ(done.nDeleted, 0);
    for (const char* name : {"delta.bin", "epsilon.bin", "zeta.bin"}) {
        const int row = RowNamed(name);
        ASSERT_GE(row, 0) << name;
        const COutputRow& output = rows.GetAt(row);
        EXPECT_EQ(output.m_pNode->NameAt(0), name);
        EXPECT_EQ(output.m_pPart, output.m_pNode->NamedPartAt(0));
        // Usable rows carry a tab between the name and the size text from OutputSizeText.
        EXPECT_NE(output.m_strText.find("\t"), std::string::npos) << output.m_strText;
    }
    // A node without output names shows its subject and counts as unusable.
    const int eta = RowNamed("eta.bin");
    ASSERT_GE(eta, 0);
    // eta.bin has no output name, so its text is its subject alone, with no size and no part.
    EXPECT_EQ(rows.GetAt(eta).m_strText, "eta.bin");
    EXPECT_EQ(rows.GetAt(eta).m_pNode->m_nStatus, STATUS_NO_START);
    EXPECT_EQ(rows.GetAt(eta).m_pPart, nullptr);
}

TEST_F(OutputRowsTest, PartialRefreshRelistsOnlyChangedNodesAndKeepsTheirSelection) {
    Scan(kMailbox);
    rows.Refresh(catalogue, false, false, false);
    const int size = rows.GetSize();
    const int delta = RowNamed("delta.bin");
    const int zeta = RowNamed("zeta.bin");
    rows.GetAt(delta).m_bSelected = true;
    rows.GetAt(zeta).m_bSelected = true;
    CSortInfo* zetaNode = rows.GetAt(zeta).m_pNode;

    // Nothing changed: nothing is listed again.
    COutputRefresh done = rows.Refresh(catalogue, false, false, false);
    // With nothing changed, a second refresh neither adds nor deletes rows.
    EXPECT_EQ(done.nAdded, 0);
    EXPECT_EQ(done.nDeleted, 0);

    // A changed node's row is made anew at the end, still selected.
    zetaNode->m_nStatus = STATUS_CHANGED;
    done = rows.Refresh(catalogue, false, false, false);
    EXPECT_EQ(done.nAdded, 1);
    EXPECT_EQ(done.nDeleted, 1);
    EXPECT_EQ(rows.GetSize(), size);
    EXPECT_EQ(RowNamed("zeta.bin"), size - 1);
    EXPECT_TRUE(rows.GetAt(size - 1).m_bSelected);
    EXPECT_TRUE(rows.GetAt(RowNamed("delta.bin")).m_bSelected);
    EXPECT_FALSE(rows.GetAt(RowNamed("epsilon.bin")).m_bSelected);
    // Refresh runs the final pass, which takes the node out of STATUS_CHANGED.
    EXPECT_NE(zetaNode->m_nStatus, STATUS_CHANGED) << "the final pass ran";
}

TEST_F(OutputRowsTest, FullRefreshSortsAndRowsOfRemovedNodesGo) {
    Scan(kMailbox);
    rows.Refresh(catalogue, false, false, false);
    // Every row is relisted here, so added equals deleted, and the texts come out strictly
    // ascending.
    COutputRefresh done = rows.Refresh(catalogue, true, true, false);
    EXPECT_EQ(done.nAdded, done.nDeleted);
    for (int i = 1; i < rows.GetSize(); ++i)
        EXPECT_LT(rows.GetAt(i - 1).m_strText, rows.GetAt(i).m_strText);

    const int epsilon = RowNamed("epsilon.bin");
    ASSERT_GE(epsilon, 0);
    // The row is copied by value before RemoveAt, so its node, part and name stay usable for
    // RemoveOutput.
    const COutputRow gone = rows.GetAt(epsilon);
    rows.RemoveAt(epsilon);
    ASSERT_EQ(catalogue.RemoveOutput(gone.Name(), gone.m_pNode, gone.m_pPart), 1);
    // After the output leaves the catalogue, a refresh leaves no row for it while the others
    // remain.
    done = rows.Refresh(catalogue, false, true, false);
    EXPECT_EQ(RowNamed("epsilon.bin"), -1);
    EXPECT_GE(RowNamed("delta.bin"), 0);
}

// A hand-appended row with no node is deleted by Refresh and replaced by the catalogue's row for
// the same name.
TEST_F(OutputRowsTest, RowsFoundWhileScanningGiveWayToTheCataloguesRows) {
    COutputRow live;
    live.m_strText = "beta.bin";
    rows.Append(live);
    Scan(kThreeParts);
    const COutputRefresh done = rows.Refresh(catalogue, false, false, false);
    EXPECT_EQ(done.nDeleted, 1);
    ASSERT_EQ(rows.GetSize(), 1);
    EXPECT_NE(rows.GetAt(0).m_pNode, nullptr);
    EXPECT_EQ(rows.GetAt(0).Name(), "beta.bin");
}

TEST(OutputSizeTextTest, RoundsBelowOneKilobyte) {
    // Zero and negative sizes both show as below 1K; positive values are shown as the given K
    // count.
    EXPECT_EQ(OutputSizeText(0), "\t< 1K");
    EXPECT_EQ(OutputSizeText(-3), "\t< 1K");
    EXPECT_EQ(OutputSizeText(12), "\t~ 12K");
}

TEST(InputRowTextTest, SizeUnitsAndShownName) {
    const struct {
        int64_t scanned;
        const char* shown;
    } cases[] = {
        {0, "0 "},
        {1024, "1024 "},
        {1025, "1 K"},
        {167772160, "163840 K"},
        {167772161, "160 M"},
        {int64_t{1} << 33, "8192 M"},
    };
    // Up to 1024 the size stays in bytes. 1025 shows as 1 K, and 167772160 is exactly 163840 K.
    // One more byte switches to M: 167772161 shows as 160 M, and 2^33 as 8192 M.
    for (const auto& c : cases) EXPECT_EQ(InputSizeText(c.scanned), c.shown) << c.scanned;
    EXPECT_EQ(InputShownName("/home/a/news.txt", false), "news.txt");
    // With the second argument true, the shown name is prefixed by ">"; a name without folders
    // stays as given.
    EXPECT_EQ(InputShownName("/home/a/news.txt", true), ">news.txt");
    EXPECT_EQ(InputShownName("Clipboard", false), "Clipboard");
}

TEST_F(OutputRowsTest, PropertiesOfAnIncompleteOutput) {
    Scan(kMailbox);
    rows.Refresh(catalogue, false, false, false);
    const COutputRow& epsilon = rows.GetAt(RowNamed("epsilon.bin"));
    const std::vector<CPropertyLine> lines =
        OutputPropertyLines(epsilon.m_pNode, epsilon.m_pPart, epsilon.Name());
    // Subject is first, with copy text, then filename, encoding, parts at index 4, missing parts
    // at 5 (not "(None)" for an incomplete output) and message starts at 6.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0].nId, 40021);
    EXPECT_EQ(lines[0].strText.rfind("Subject: ", 0), 0u);
    EXPECT_FALSE(lines[0].strCopy.empty());
    EXPECT_EQ(lines[1].strText, "Filename: epsilon.bin");
    EXPECT_EQ(lines[2].strText, "Encoding: UUencoded data");
    EXPECT_EQ(lines[4].strText.rfind("Parts: ", 0), 0u);
    EXPECT_NE(lines[5].strText, "Missing Parts: (None)");
    EXPECT_EQ(lines[6].strText.rfind("Message Starts: 1 Ends: ", 0), 0u);

    // A stale part falls back to the part carrying the row's name.
    const std::vector<CPropertyLine> stale =
        OutputPropertyLines(epsilon.m_pNode, nullptr, epsilon.Name());
    // With a null part, the filename still comes from the part carrying the row's name.
    ASSERT_GE(stale.size(), 2u);
    EXPECT_EQ(stale[1].strText, "Filename: epsilon.bin");
    // Without a node there are no lines at all.
    EXPECT_TRUE(OutputPropertyLines(nullptr, nullptr, "x").empty());
}

}  // namespace
