/*
 * Tests PlanExtractionLanes, which splits catalogue nodes into lanes that can be extracted side by
 * side. Each test scans fixtures into a MyCObArray through a headless host, plans, and checks
 * either the lanes or strSerialReason. Nodes whose outputs share a name, ignoring letter case,
 * share one lane in catalogue order. Run traits that let runs meet, or an output named like an
 * input, give no lanes and a reason for running on one thread.
 */
#include "app/ExtractionLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/EngineOptions.h"
#include "app/Settings.h"
#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/SortInfo.h"
#include "core/scan/ScanOptions.h"
#include "core/scan/Scanner.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The e2e folder below QDX_FIXTURES_DIR holds the input fixtures.
const fs::path kE2e = fs::path(QDX_FIXTURES_DIR) / "e2e";

// Every path is added and scanned before FinalPass, which runs once over the whole catalogue. Each
// scan must find at least one item; a failing ASSERT leaves only this helper.
void Scan(MyCObArray& catalogue, IHost& host, const std::vector<std::string>& paths) {
    CScanOptions options;
    for (const std::string& path : paths) {
        catalogue.AddInputFile(path);
        ASSERT_GT(ScanInputFile(path, catalogue, &host, options), 0) << path;
    }
    catalogue.FinalPass();
}

std::vector<std::string> Fixtures(std::initializer_list<const char*> names) {
    std::vector<std::string> paths;
    for (const char* name : names) paths.push_back((kE2e / name).string());
    return paths;
}

// Every node in one lane, each lane ascending, lanes by their first node.
void ExpectWellFormed(const CExtractionLanes& plan, int nodes) {
    std::vector<int> seen(static_cast<size_t>(nodes), 0);
    int previousFirst = -1;
    for (const std::vector<int>& lane : plan.aLanes) {
        ASSERT_FALSE(lane.empty());
        EXPECT_GT(lane.front(), previousFirst);
        previousFirst = lane.front();
        for (size_t i = 0; i < lane.size(); ++i) {
            if (i > 0) {
                EXPECT_LT(lane[i - 1], lane[i]);
            }
            ++seen[static_cast<size_t>(lane[i])];
        }
    }
    for (int n = 0; n < nodes; ++n) EXPECT_EQ(seen[static_cast<size_t>(n)], 1) << "node " << n;
}

// Four inputs with four different output names: one lane each and no reason to run serially.
TEST(ExtractionLanesTest, OutputsOfDifferentNamesRunSideBySide) {
    CHeadlessHost host;
    MyCObArray catalogue(&host);
    Scan(catalogue, host,
         Fixtures({"uu-single.txt", "xx-single.txt", "base64-plain.txt", "bnews-single.txt"}));
    ASSERT_EQ(catalogue.GetSize(), 4);
    const CExtractionLanes plan = PlanExtractionLanes(catalogue, {});
    EXPECT_EQ(plan.strSerialReason, "");
    ASSERT_EQ(plan.aLanes.size(), 4u);
    ExpectWellFormed(plan, 4);
}

// Renaming is off so the two alpha names are not made distinct and must collide.
TEST(ExtractionLanesTest, OutputsOfOneNameShareALaneInCatalogueOrder) {
    // Without renaming, the posted alpha.bin and the attachment of that
    // name (in other letter case) are two nodes that write one file.
    TempDir dir;
    std::string mail = ReadWholeFile(fs::path(QDX_FIXTURES_DIR) / "mail" / "two-attachments.eml");
    const size_t name = mail.find("alpha.bin");
    ASSERT_NE(name, std::string::npos);
    // 9 is the length of "alpha.bin"; every occurrence is replaced.
    for (size_t at = name; at != std::string::npos; at = mail.find("alpha.bin", at + 1))
        mail.replace(at, 9, "ALPHA.bin");
    const std::string attachment = dir.Write("attachment.eml", mail);
    CHeadlessHost host;
    CSettings settings;
    settings.m_bNoAutoRename = true;
    MyCObArray catalogue(&host, CatalogueSettingsFrom(settings));
    Scan(catalogue, host,
         {(kE2e / "uu-single.txt").string(), (kE2e / "xx-single.txt").string(), attachment,
          (kE2e / "bnews-single.txt").string()});
    // n rises, so alpha holds the two nodes in catalogue order.
    std::vector<int> alpha;
    for (int n = 0; n < catalogue.GetSize(); ++n)
        for (const std::string& output : catalogue.GetAt(n)->Names())
            if (output == "alpha.bin" || output == "ALPHA.bin") alpha.push_back(n);
    ASSERT_EQ(alpha.size(), 2u);
    ASSERT_NE(alpha[0], alpha[1]);
    const CExtractionLanes plan = PlanExtractionLanes(catalogue, {});
    // The two alpha nodes share one lane, so there is one lane fewer than nodes.
    ASSERT_EQ(plan.aLanes.size(), static_cast<size_t>(catalogue.GetSize() - 1));
    ExpectWellFormed(plan, catalogue.GetSize());
    int lanesWithAlpha = 0;
    for (const std::vector<int>& lane : plan.aLanes)
        if (std::find(lane.begin(), lane.end(), alpha[0]) != lane.end()) {
            ++lanesWithAlpha;
            // The shared lane holds exactly those two nodes, in catalogue order.
            EXPECT_EQ(lane, alpha);
        }
    EXPECT_EQ(lanesWithAlpha, 1);
}

// Each trait alone forces one thread with its own reason; designated initializers leave the other
// flags false.
TEST(ExtractionLanesTest, RunsThatCouldMeetOtherwiseStayOnOneThread) {
    CHeadlessHost host;
    MyCObArray catalogue(&host);
    Scan(catalogue, host, Fixtures({"uu-single.txt", "xx-single.txt"}));
    struct Case {
        CExtractionRunTraits traits;
        std::string reason;
    } cases[] = {
        {{.bOverwrite = true}, "existing files are replaced"},
        {{.bAppendAll = true}, "every output goes into one file"},
        {{.bChooseDuplicate = true}, "the user chooses duplicate parts"},
        {{.bClipboardInUse = true}, "a Clipboard file is in use"},
    };
    for (const Case& c : cases) {
        const CExtractionLanes plan = PlanExtractionLanes(catalogue, c.traits);
        EXPECT_TRUE(plan.aLanes.empty()) << c.reason;
        EXPECT_EQ(plan.strSerialReason, c.reason);
    }

    // A single node gives no lanes either; only the lanes are checked here.
    MyCObArray one(&host);
    Scan(one, host, Fixtures({"uu-single.txt"}));
    EXPECT_TRUE(PlanExtractionLanes(one, {}).aLanes.empty());
}

// The copied input's name differs from an output only by letter case and still counts as a clash.
TEST(ExtractionLanesTest, AnOutputNamedLikeAnInputKeepsTheRunOnOneThread) {
    // The input is called gamma.bin (in another letter case) and holds
    // alpha.bin; the other input holds gamma.bin.
    TempDir dir;
    const fs::path input = dir.Path() / "GAMMA.BIN";
    fs::copy_file(kE2e / "uu-single.txt", input);
    CHeadlessHost host;
    MyCObArray catalogue(&host);
    Scan(catalogue, host, {input.string(), (kE2e / "xx-single.txt").string()});
    ASSERT_EQ(catalogue.GetSize(), 2);
    const CExtractionLanes plan = PlanExtractionLanes(catalogue, {});
    EXPECT_TRUE(plan.aLanes.empty());
    EXPECT_EQ(plan.strSerialReason, "an output is named like an input or temporary file");
}

}  // namespace
