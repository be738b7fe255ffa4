#include "app/BatchCommands.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/SortInfo.h"
#include "core/scan/ScanOptions.h"
#include "core/scan/Scanner.h"

namespace {

const std::string kMailbox = QDX_FIXTURES_DIR "/purge/outputs-in-every-state.mbox";

// A host that counts the refreshes of the output list and records the batch
// flag each one saw.
class CRefreshCountingHost : public CHeadlessHost {
  public:
    void RefreshOutputList() override {
        ++m_nRefreshes;
        m_bBatchAtRefresh = IsBatch();
    }
    int m_nRefreshes = 0;
    bool m_bBatchAtRefresh = false;
};

// Output name -> node status, for every output of the catalogue.
std::map<std::string, int> StatusByName(const MyCObArray& catalogue) {
    std::map<std::string, int> result;
    for (int n = 0; n < catalogue.GetSize(); ++n) {
        const CSortInfo* node = catalogue.GetAt(n);
        for (int k = 0; k < node->NameCount(); ++k) result[node->NameAt(k)] = node->m_nStatus;
        if (node->NameCount() == 0) result["(subject) " + node->Subject()] = node->m_nStatus;
    }
    return result;
}

void Scan(MyCObArray& catalogue, IHost& host, const std::string& path) {
    CScanOptions options;
    catalogue.AddInputFile(path);
    ASSERT_GT(ScanInputFile(path, catalogue, &host, options), 0);
    catalogue.FinalPass();
}

TEST(PurgeOutputs, RemovesFinishedOutputsAndKeepsTheUnusable) {
    CRefreshCountingHost host;
    MyCObArray catalogue(&host);
    Scan(catalogue, host, kMailbox);

    const std::map<std::string, int> before = StatusByName(catalogue);
    ASSERT_EQ(before.at("delta.bin"), STATUS_COMPLETE);
    ASSERT_EQ(before.at("epsilon.bin"), STATUS_INCOMPLETE);
    ASSERT_EQ(before.at("zeta.bin"), STATUS_TOO_MANY);
    // eta.bin's start is missing: its node has no output name, whatever
    // status the final pass gives it, and the list shows it as unusable.
    ASSERT_EQ(before.size(), 4u);
    ASSERT_EQ(before.count("(subject) eta.bin"), 1u);

    EXPECT_EQ(PurgeOutputs(catalogue, host), 3);

    const std::map<std::string, int> after = StatusByName(catalogue);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.begin()->first, "(subject) eta.bin");
    EXPECT_EQ(catalogue.GetSize(), 1);
    EXPECT_EQ(host.m_nRefreshes, 1);
}

TEST(PurgeOutputs, RemovesEveryFinishedOutputOfANodeThatCarriesSeveral) {
    CRefreshCountingHost host;
    MyCObArray catalogue(&host);
    Scan(catalogue, host, QDX_FIXTURES_DIR "/purge/two-outputs-one-subject.mbox");
    ASSERT_EQ(catalogue.GetSize(), 1);
    ASSERT_EQ(catalogue.GetAt(0)->NameCount(), 2);
    ASSERT_EQ(catalogue.GetAt(0)->m_nStatus, STATUS_COMPLETE);

    // Removing the first output leaves the node changed (status 0); the
    // second was listed complete all the same and goes too.
    EXPECT_EQ(PurgeOutputs(catalogue, host), 2);
    EXPECT_EQ(catalogue.GetSize(), 0);
}

TEST(PurgeOutputs, RunsInBatchModeAndRestoresTheFlag) {
    for (const bool batch : {false, true}) {
        CRefreshCountingHost host;
        MyCObArray catalogue(&host);
        Scan(catalogue, host, kMailbox);
        host.SetBatch(batch);
        PurgeOutputs(catalogue, host);
        EXPECT_TRUE(host.m_bBatchAtRefresh);
        EXPECT_EQ(host.IsBatch(), batch);
    }
}

TEST(PurgeOutputs, KeepsOutputsNotEvaluatedSinceTheirLastChange) {
    CRefreshCountingHost host;
    MyCObArray catalogue(&host);
    Scan(catalogue, host, kMailbox);
    for (int n = 0; n < catalogue.GetSize(); ++n) catalogue.GetAt(n)->m_nStatus = STATUS_CHANGED;

    EXPECT_EQ(PurgeOutputs(catalogue, host), 0);
    // The final pass after the purge evaluates them again.
    const std::map<std::string, int> after = StatusByName(catalogue);
    EXPECT_EQ(after.size(), 4u);
    EXPECT_EQ(after.at("delta.bin"), STATUS_COMPLETE);
}

TEST(PurgeOutputs, AnEmptyCatalogueStaysEmpty) {
    CRefreshCountingHost host;
    MyCObArray catalogue(&host);
    EXPECT_EQ(PurgeOutputs(catalogue, host), 0);
    EXPECT_EQ(catalogue.GetSize(), 0);
    EXPECT_EQ(host.m_nRefreshes, 1);
}

}  // namespace
