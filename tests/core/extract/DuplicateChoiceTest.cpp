// The user's choice of a duplicate part: with "You Choose Duplicate Part"
// the driver asks the host which copy of a part of a multi-part file is
// read, and decodes the one chosen; Cancel stops the command and removes
// the output begun. Parts without copies, single-part files and stream
// extraction are never asked about.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"
#include "core/extract/ExtractRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const std::string kDuplicates = QDX_FIXTURES_DIR "/duplicates/";

// The candidates of a part: the part itself, then its chain in order.
std::vector<CFInfo*> Candidates(CFInfo* active) {
    std::vector<CFInfo*> all;
    for (CFInfo* copy = active; copy; copy = copy->m_pNextDup) all.push_back(copy);
    return all;
}

// Picks candidate m_nPick (-1: Cancel) and notes every question.
class CChoosingHost : public CHeadlessHost {
  public:
    CFInfo* ChooseDuplicate(CFInfo* active) override {
        m_aAsked.push_back(active);
        if (m_nPick < 0) return nullptr;
        const std::vector<CFInfo*> all = Candidates(active);
        return static_cast<size_t>(m_nPick) < all.size() ? all[static_cast<size_t>(m_nPick)]
                                                         : nullptr;
    }
    int m_nPick = 0;
    std::vector<CFInfo*> m_aAsked;
};

struct CChoiceRun {
    explicit CChoiceRun(const std::string& fixture, bool choose, bool autoDuplicateRemoval = false)
        : run(host) {
        out = dir.Path() / "out";
        fs::create_directories(out);
        run.m_options.strWorkingDir = dir.Path().string();
        run.m_options.bYouChooseDuplicate = choose;
        CCatalogueSettings settings = run.m_catalogue.Settings();
        settings.m_bAutoDuplicateRemoval = autoDuplicateRemoval;
        run.m_catalogue.SetSettings(settings);
        run.Scan({kDuplicates + fixture});
    }

    // Extracts the first output of the first node.
    int Extract(bool stream = false) {
        int decision = OVERWRITE_ALL;
        ExtractRequest request;
        request.strDestination = out.string();
        request.pOverwriteDecision = &decision;
        request.pNode = run.m_catalogue.GetAt(0);
        request.bStream = stream;
        return run.m_extractor.ExtractOutputFile(request);
    }

    TempDir dir;
    fs::path out;
    CChoosingHost host;
    CExtractRun run;
};

// Which original a copy of part 2 of dup.bin was encoded from: the copy
// that comes first in the posting is dup.bin's own, the later one the
// other file's.
std::string OriginalOf(const CFInfo* copy, const CFInfo* otherCopy) {
    const bool first = copy->m_nStartLine < otherCopy->m_nStartLine;
    return ReadWholeFile(kDuplicates + (first ? "originals/dup.bin" : "originals/dup-other.bin"));
}

TEST(DuplicateChoiceTest, FixtureHasPart2TwiceWithDifferentData) {
    CChoiceRun r("two-parts-twice.txt", true);
    ASSERT_EQ(r.run.m_catalogue.GetSize(), 1);
    const CSortInfo* node = r.run.m_catalogue.GetAt(0);
    ASSERT_EQ(node->GetSize(), 2);
    EXPECT_EQ(node->GetAt(0)->m_pNextDup, nullptr);
    const CFInfo* active = node->GetAt(1);
    ASSERT_NE(active->m_pNextDup, nullptr);
    EXPECT_EQ(active->m_pNextDup->m_pNextDup, nullptr);
    EXPECT_EQ(active->m_nPart, 2);
    EXPECT_EQ(active->m_nTotal, 2);
    EXPECT_NE(OriginalOf(active, active->m_pNextDup), OriginalOf(active->m_pNextDup, active));
}

struct CPickCase {
    const char* name;
    int pick;  // candidate index; -1 cancels
};

void PrintTo(const CPickCase& c, std::ostream* os) {
    *os << c.name;
}

class DuplicatePickTest : public ::testing::TestWithParam<CPickCase> {};

TEST_P(DuplicatePickTest, DecodesTheCandidateChosenForPart2Only) {
    const CPickCase& c = GetParam();
    CChoiceRun r("two-parts-twice.txt", true);
    r.host.m_nPick = c.pick;
    const CSortInfo* node = r.run.m_catalogue.GetAt(0);
    CFInfo* first = node->GetAt(0);
    CFInfo* active = node->GetAt(1);
    CFInfo* copy = active->m_pNextDup;
    ASSERT_NE(copy, nullptr);

    const int result = r.Extract();

    // Part 1 has no copies: only part 2 is asked about, once.
    ASSERT_EQ(r.host.m_aAsked.size(), 1u);
    EXPECT_EQ(r.host.m_aAsked[0], active);
    // The choice leaves the catalogue as it was.
    EXPECT_EQ(node->GetAt(0), first);
    EXPECT_EQ(node->GetAt(1), active);
    EXPECT_EQ(active->m_pNextDup, copy);
    EXPECT_EQ(copy->m_pNextDup, nullptr);

    const std::vector<std::string> names = [&] {
        std::vector<std::string> n;
        for (const auto& [name, content] : FilesIn(r.out)) n.push_back(name);
        return n;
    }();
    if (c.pick < 0) {
        EXPECT_EQ(result, EXTRACT_SKIPPED);
        EXPECT_TRUE(r.host.IsAborted());
        EXPECT_EQ(r.host.Progress(), -1);
        EXPECT_TRUE(names.empty()) << names.front();
        return;
    }
    EXPECT_EQ(result, EXTRACT_WRITTEN) << r.host.LogText();
    EXPECT_FALSE(r.host.IsAborted());
    ASSERT_EQ(names, std::vector<std::string>{"dup.bin"});
    const CFInfo* chosen = c.pick == 0 ? active : copy;
    const CFInfo* other = c.pick == 0 ? copy : active;
    const std::string decoded = ReadWholeFile(r.out / "dup.bin");
    EXPECT_EQ(decoded, OriginalOf(chosen, other));
    EXPECT_NE(decoded, OriginalOf(other, chosen));
}

INSTANTIATE_TEST_SUITE_P(Picks, DuplicatePickTest,
                         ::testing::Values(CPickCase{"ActivePart", 0}, CPickCase{"ChainedCopy", 1},
                                           CPickCase{"Cancel", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CNeverAskedCase {
    const char* name;
    const char* fixture;
    bool choose;                // "You Choose Duplicate Part"
    bool stream;                // a stream extraction
    bool autoDuplicateRemoval;  // single-part copies are chained
    const char* output;
    const char* original;
};

void PrintTo(const CNeverAskedCase& c, std::ostream* os) {
    *os << c.name;
}

class DuplicateNeverAskedTest : public ::testing::TestWithParam<CNeverAskedCase> {};

TEST_P(DuplicateNeverAskedTest, ReadsTheActivePartWithoutAsking) {
    const CNeverAskedCase& c = GetParam();
    CChoiceRun r(c.fixture, c.choose, c.autoDuplicateRemoval);
    // Were the host asked, it would cancel.
    r.host.m_nPick = -1;
    ASSERT_GE(r.run.m_catalogue.GetSize(), 1);
    const CSortInfo* node = r.run.m_catalogue.GetAt(0);
    // Every case has a part with a copy chained behind it.
    bool chained = false;
    for (int i = 0; i < node->GetSize(); ++i) chained = chained || node->GetAt(i)->m_pNextDup;
    ASSERT_TRUE(chained);
    // Without an original named, the output is dup.bin with the active
    // copy of part 2.
    std::string expected;
    if (*c.original) {
        expected = ReadWholeFile(kDuplicates + "originals/" + c.original);
    } else {
        const CFInfo* part2 = node->GetAt(1);
        ASSERT_NE(part2, nullptr);
        ASSERT_NE(part2->m_pNextDup, nullptr);
        expected = OriginalOf(part2, part2->m_pNextDup);
    }

    EXPECT_EQ(r.Extract(c.stream), EXTRACT_WRITTEN) << r.host.LogText();
    EXPECT_TRUE(r.host.m_aAsked.empty());
    EXPECT_FALSE(r.host.IsAborted());
    EXPECT_EQ(ReadWholeFile(r.out / c.output), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateNeverAskedTest,
    ::testing::Values(CNeverAskedCase{"OptionOff", "two-parts-twice.txt", false, false, false,
                                      "dup.bin", ""},
                      CNeverAskedCase{"StreamExtraction", "two-parts-twice.txt", true, true, false,
                                      "dup.bin", ""},
                      CNeverAskedCase{"SinglePartFile", "single-twice.txt", true, false, true,
                                      "single.bin", "single.bin"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
