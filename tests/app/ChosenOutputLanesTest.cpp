/*
 * Tests PlanChosenOutputLanes and ChosenOutputPath. PlanChosenOutputLanes splits the outputs a
 * user chose into lanes that can be extracted side by side, or returns no lanes with a reason to
 * run them on one thread. ChosenOutputPath places one output in a destination folder. The fixture
 * scans four inputs, single-part and multi-part, into one catalogue of four nodes. The tests pass
 * its outputs last node first, so the plan is seen to follow the order given rather than the
 * catalogue's.
 */
#include "app/ChosenOutputLanes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/SortInfo.h"
#include "core/scan/ScanOptions.h"
#include "core/scan/Scanner.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kE2e = fs::path(QDX_FIXTURES_DIR) / "e2e";

class ChosenOutputLanesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CScanOptions options;
        for (const char* name :
             {"uu-single.txt", "xx-single.txt", "bnews-single.txt", "uu-three-parts.txt"}) {
            const std::string path = (kE2e / name).string();
            catalogue.AddInputFile(path);
            ASSERT_GT(ScanInputFile(path, catalogue, &host, options), 0) << path;
        }
        catalogue.FinalPass();
        // The tests below rely on exactly four nodes.
        ASSERT_EQ(catalogue.GetSize(), 4);
    }
    // Every output of the catalogue, last node first: the order of the
    // window's list need not be the catalogue's.
    std::vector<CChosenOutput> EveryOutputBackwards() const {
        std::vector<CChosenOutput> outputs;
        // "n-- > 0" runs n from size minus one down to zero.
        for (int n = catalogue.GetSize(); n-- > 0;)
            for (int k = 0; k < catalogue.GetAt(n)->NameCount(); ++k)
                outputs.push_back({catalogue.GetAt(n), k});
        return outputs;
    }
    // The out folder is never created; the first test's plan is made without it.
    std::string Out() const { return (dir.Path() / "out").string(); }

    TempDir dir;
    CHeadlessHost host;
    MyCObArray catalogue{&host};
};

TEST_F(ChosenOutputLanesTest, NewFilesOfTheirOwnRunSideBySideInTheOrderChosen) {
    const std::vector<CChosenOutput> outputs = EveryOutputBackwards();
    const CExtractionLanes plan = PlanChosenOutputLanes(catalogue, outputs, Out(), false, {});
    EXPECT_EQ(plan.strSerialReason, "");
    ASSERT_EQ(plan.aLanes.size(), outputs.size());
    // Each lane holds one index into outputs, in the order given: lane i is {i}.
    for (size_t i = 0; i < plan.aLanes.size(); ++i)
        EXPECT_EQ(plan.aLanes[i], std::vector<int>{static_cast<int>(i)});
    EXPECT_EQ(ChosenOutputPath(*outputs.back().pNode, 0, Out()),
              Out() + "/" + outputs.back().pNode->NameAt(0));
    // "*": beside the input file.
    EXPECT_EQ(fs::path(ChosenOutputPath(*outputs.back().pNode, 0, "*")).parent_path(), kE2e);
}

TEST_F(ChosenOutputLanesTest, WhatCouldAskOrMeetAnotherOutputStaysOnOneThread) {
    const std::vector<CChosenOutput> every = EveryOutputBackwards();
    struct CCase {
        const char* what;
        std::vector<CChosenOutput> outputs;
        bool raw;
        CExtractionRunTraits traits;
        const char* existing;  // a file made in the destination first
        std::string reason;
    };
    CExtractionRunTraits appendAll;
    appendAll.bAppendAll = true;
    CExtractionRunTraits chooseDuplicate;
    chooseDuplicate.bChooseDuplicate = true;
    // Each case meets exactly one condition that keeps the run serial, and the plan returns the
    // matching reason text.
    const std::vector<CCase> cases = {
        {"save raw", every, true, {}, nullptr, "Save Raw"},
        {"one output", {every.front()}, false, {}, nullptr, "fewer than two outputs"},
        {"an output twice",
         {every[0], every[1], every[0]},
         false,
         {},
         nullptr,
         "two outputs write the same file"},
        {"an existing file", every, false, {}, "beta.bin", "an output's file exists already"},
        {"append all", every, false, appendAll, nullptr, "every output goes into one file"},
        {"chosen duplicates", every, false, chooseDuplicate, nullptr,
         "the user chooses duplicate parts"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh destination for each case keeps the planted file out of the other cases.
        TempDir out;
        if (c.existing) out.Write(c.existing, "there");
        const CExtractionLanes plan =
            PlanChosenOutputLanes(catalogue, c.outputs, out.Path().string(), c.raw, c.traits);
        EXPECT_TRUE(plan.aLanes.empty());
        EXPECT_EQ(plan.strSerialReason, c.reason);
    }
}

TEST_F(ChosenOutputLanesTest, AnOutputWithoutItsStartStaysOnOneThread) {
    std::vector<CChosenOutput> outputs = EveryOutputBackwards();
    // CChosenOutput holds the node as const, hence the cast. The status alone makes the plan
    // serial, even though every other condition is the same as in the first test.
    const_cast<CSortInfo*>(outputs.front().pNode)->m_nStatus = STATUS_NO_START;
    const CExtractionLanes plan = PlanChosenOutputLanes(catalogue, outputs, Out(), false, {});
    EXPECT_TRUE(plan.aLanes.empty());
    EXPECT_EQ(plan.strSerialReason, "an output lacks its start");
}

}  // namespace
