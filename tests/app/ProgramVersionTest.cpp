/*
 * Checks the version text: AboutVersionLine writes the major number and the minor number, with the
 * minor padded to at least two digits. ProgramVersion must match the version that the build passes
 * in.
 */
#include "app/ProgramVersion.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramVersionTest, AboutLineHasTheMinorNumberWithTwoDigitsAtLeast) {
    // A minor of 1 is written as "01", and 100 keeps all three digits; the patch number (3 in the
    // second case) never appears.
    EXPECT_EQ(AboutVersionLine({0, 1, 0}), "QDX32 for Windows V0.01");
    EXPECT_EQ(AboutVersionLine({2, 15, 3}), "QDX32 for Windows V2.15");
    EXPECT_EQ(AboutVersionLine({3, 100, 0}), "QDX32 for Windows V3.100");
}

TEST(ProgramVersionTest, TheBuildsVersionIsTheProjects) {
    const CProgramVersion version = ProgramVersion();
    // project(qdx32win VERSION ...) of CMakeLists.txt
    EXPECT_EQ(std::to_string(version.nMajor) + "." + std::to_string(version.nMinor) + "." +
                  std::to_string(version.nPatch),
              QDX_PROJECT_VERSION);
}

}  // namespace
