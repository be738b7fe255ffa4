#include "core/decode/KernelChooser.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

// Kernels that tell which one ran; the third is one this "processor" lacks.
int Reference() {
    return 0;
}
int Faster() {
    return 1;
}
int Missing() {
    return 2;
}
bool NeverRuns() {
    return false;
}

using FakeKernel = int (*)();

constexpr CKernelEntry<FakeKernel> kFakeKernels[] = {
    {"reference", Reference, AlwaysRuns},
    {"faster", Faster, AlwaysRuns},
    {"missing", Missing, NeverRuns},
};

// Constant initialisation leaves the reference active: a static initialiser
// elsewhere that decodes before the choice is made still gets a kernel.
constinit CKernelChooser<FakeKernel> g_startChooser(kFakeKernels);

TEST(KernelChooserTest, ReferenceIsActiveBeforeAnyChoice) {
    EXPECT_EQ(g_startChooser.ActiveName(), "reference");
    EXPECT_EQ(g_startChooser.Active()(), 0);
}

TEST(KernelChooserTest, AutoTakesTheFastestThatRuns) {
    CKernelChooser<FakeKernel> chooser(kFakeKernels);
    ASSERT_TRUE(chooser.Force("auto"));
    EXPECT_EQ(chooser.ActiveName(), "faster");
    EXPECT_EQ(chooser.Active()(), 1);
}

TEST(KernelChooserTest, OnlyKernelsThatRunAreListedReferenceFirst) {
    const CKernelChooser<FakeKernel> chooser(kFakeKernels);
    EXPECT_EQ(chooser.AvailableNames(), (std::vector<std::string_view>{"reference", "faster"}));
}

// Forcing by name, and the names refused: unknown, empty, and a kernel this
// processor cannot run. A refusal leaves the active kernel as it was.
TEST(KernelChooserTest, ForcesByNameAndRefusesWhatCannotRun) {
    struct Case {
        std::string_view name;
        bool accepted;
        std::string_view activeAfter;
    };
    const Case cases[] = {
        {"reference", true, "reference"}, {"missing", false, "reference"},
        {"faster", true, "faster"},       {"", false, "faster"},
        {"Faster", false, "faster"},      {"reference", true, "reference"},
        {"auto", true, "faster"},
    };
    CKernelChooser<FakeKernel> chooser(kFakeKernels);
    for (const Case& c : cases) {
        EXPECT_EQ(chooser.Force(c.name), c.accepted) << c.name;
        EXPECT_EQ(chooser.ActiveName(), c.activeAfter) << c.name;
    }
}

// With nothing but the reference running, "auto" keeps the reference.
TEST(KernelChooserTest, AutoFallsBackToTheReference) {
    static constexpr CKernelEntry<FakeKernel> kOnlyReference[] = {
        {"reference", Reference, AlwaysRuns},
        {"missing", Missing, NeverRuns},
    };
    CKernelChooser<FakeKernel> chooser(kOnlyReference);
    ASSERT_TRUE(chooser.Force("auto"));
    EXPECT_EQ(chooser.ActiveName(), "reference");
    EXPECT_EQ(chooser.Active()(), 0);
}

}  // namespace
