/*
 * Checks that window coordinates parse from, and format to, four comma-separated numbers. Also
 * checks how a rectangle is moved onto a set of monitors, keeping its size and reporting whether
 * it fits.
 */
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

// Blanks and a plus sign around a number are accepted. Fewer than four numbers, a non-number or
// another separator gives no value.
TEST(WindowPlacementTest, CoordinatesParseOnlyFourNumbers) {
    EXPECT_EQ(ParseCoordinates("10,20,810,620"), (CRect{10, 20, 810, 620}));
    EXPECT_EQ(ParseCoordinates("-5, 7,100,+90"), (CRect{-5, 7, 100, 90}));
    for (const char* bad : {"", "1,2,3", "1,2,3,x", "a,b,c,d", "1;2;3;4"})
        EXPECT_FALSE(ParseCoordinates(bad).has_value()) << bad;
    EXPECT_EQ(FormatCoordinates({-5, 7, 100, 90}), "-5,7,100,90");
}

struct FitCase {
    const char* name;
    CRect rect;
    bool nearest;
    CRect expected;
    bool fits;
};

TEST(WindowPlacementTest, FitRectToScreenShiftsNeverShrinks) {
    // Two monitors side by side; the left one has a panel of 30 pixels at
    // its bottom.
    const std::vector<CMonitor> monitors = {
        {{0, 0, 1920, 1080}, {0, 0, 1920, 1050}},
        {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}},
    };
    // Each monitor is given as its whole area, then its work area. For example, 3000..3400 sticks
    // out 200 past 3200, so it moves left by 200; with the work area requested, a bottom of 1080
    // moves up by 30 to 1050. A rectangle on no monitor lands in the nearest one's bottom-right
    // corner, and a rectangle 3500 wide keeps its width at left 0 and reports false.
    const FitCase cases[] = {
        {"inside stays", {100, 100, 900, 700}, false, {100, 100, 900, 700}, true},
        {"past the right edge", {3000, 100, 3400, 500}, false, {2800, 100, 3200, 500}, true},
        {"above the top", {100, -50, 500, 350}, false, {100, 0, 500, 400}, true},
        {"work area on request", {100, 900, 500, 1080}, true, {100, 870, 500, 1050}, true},
        {"virtual screen without request",
         {100, 900, 500, 1080},
         false,
         {100, 900, 500, 1080},
         true},
        {"on no monitor goes to the nearest",
         {5000, 2000, 5400, 2300},
         false,
         {2800, 724, 3200, 1024},
         true},
        {"too wide keeps its left edge", {-100, 0, 3400, 500}, true, {0, 0, 3500, 500}, false},
    };
    // The rectangle is changed in place, so a copy is passed and then compared.
    for (const FitCase& c : cases) {
        CRect rect = c.rect;
        EXPECT_EQ(FitRectToScreen(rect, monitors, c.nearest), c.fits) << c.name;
        EXPECT_EQ(rect, c.expected) << c.name;
    }
}

}  // namespace
