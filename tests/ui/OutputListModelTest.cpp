// The output list model never reads a node that a removal deleted: its rows
// may point at one until the next refresh, and the list can be painted in
// between.

#include <gtest/gtest.h>

#include "app/OutputRows.h"
#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/scan/ScanOptions.h"
#include "core/scan/Scanner.h"
#include "ui/OutputListView.h"

namespace {

TEST(OutputListModelTest, RowsOfRemovedNodesReadAsRowsWithoutNode) {
    CHeadlessHost host;
    MyCObArray catalogue(&host);
    CScanOptions options;
    for (const char* name : {"uu-single.txt", "xx-single.txt"}) {
        const std::string path = std::string(QDX_FIXTURES_DIR "/e2e/") + name;
        catalogue.AddInputFile(path);
        ASSERT_GT(ScanInputFile(path, catalogue, &host, options), 0);
    }
    COutputRows rows;
    rows.Refresh(catalogue, true, false, false);
    ASSERT_EQ(rows.GetSize(), 2);
    COutputListModel model(rows, catalogue);
    const auto colour = [&model](int row) {
        return model.data(model.index(row), COutputListModel::StatusColourRole).toLongLong();
    };
    EXPECT_GE(colour(0), 0);
    EXPECT_GE(colour(1), 0);

    catalogue.RemoveInputFile(QDX_FIXTURES_DIR "/e2e/uu-single.txt");
    ASSERT_EQ(catalogue.GetSize(), 1);
    const int removed = rows.GetAt(0).m_pNode == catalogue.GetAt(0) ? 1 : 0;
    EXPECT_EQ(colour(removed), -1);
    EXPECT_EQ(model.data(model.index(removed), Qt::ToolTipRole).toString(), "Found while scanning");
    EXPECT_GE(colour(1 - removed), 0);
}

}  // namespace
