/*
 * Tests colour marks in text: the marker byte M followed by six digits giving an RGB colour.
 * ForEachColourPiece walks text, handing plain pieces to one callback and colours to the other.
 * ColourMark builds a mark, ReadColourDigits turns six digits back into the colour, and
 * DefuseColourMarks rewrites text so the walk finds no mark in it.
 */
#include "core/ColourMarks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The walk written out: shown text as it is, each mark as "<RRGGBB>".
std::string Walk(std::string_view text) {
    std::string out;
    ForEachColourPiece(
        text,
        [&](std::string_view piece) {
            // The walk must never hand out an empty piece, so two marks in a row, or a mark at
            // either end, produce no [] between or beside them.
            EXPECT_FALSE(piece.empty());
            out.append("[").append(piece).append("]");
        },
        [&](uint32_t rgb) {
            char buf[16];
            // %06X pads to six upper-case digits, so 0x8000 prints as 008000 whatever case the
            // mark used.
            std::snprintf(buf, sizeof buf, "<%06X>", rgb);
            out.append(buf);
        });
    return out;
}

struct WalkCase {
    const char* name;
    std::string text;
    std::string expected;
};

class ColourMarksWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(ColourMarksWalk, SplitsTextAtMarks) {
    EXPECT_EQ(Walk(GetParam().text), GetParam().expected);
}

// The marker byte every mark starts with. Being a std::string, it can be joined to literals with
// +.
const std::string M = "\xFD";

// Each case's name becomes its test name, so the names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColourMarksWalk,
    testing::Values(
        WalkCase{"plain", "abc", "[abc]"}, WalkCase{"empty", "", ""},
        WalkCase{"redThenBlack", "a" + M + "800000b" + M + "000000c", "[a]<800000>[b]<000000>[c]"},
        WalkCase{"upperHex", M + "00FF00x", "<00FF00>[x]"},
        WalkCase{"lowerHex", M + "00ff00x", "<00FF00>[x]"},
        WalkCase{"mixedCase", M + "aBcDeFx", "<ABCDEF>[x]"},
        WalkCase{"markAtEnd", "ab" + M + "008000", "[ab]<008000>"},
        WalkCase{"markFirst", M + "000000", "<000000>"},
        WalkCase{"twoMarksInARow", M + "800000" + M + "000000z", "<800000><000000>[z]"},
        // Fewer than six characters after the marker: all of it is text.
        WalkCase{"brokenFiveDigits", "ab" + M + "80000", "[ab" + M + "80000]"},
        WalkCase{"brokenNoDigits", "ab" + M, "[ab" + M + "]"},
        WalkCase{"brokenOnlyMarker", M, "[" + M + "]"},
        WalkCase{"brokenAfterGoodMark", M + "800000x" + M + "12", "<800000>[x" + M + "12]"},
        WalkCase{"brokenHoldsAnotherMarker", M + "1" + M + "2", "[" + M + "1" + M + "2]"},
        // Non-hexadecimal characters still count as digits: code, less 7
        // above '9', modulo 16.
        WalkCase{"letterG", M + "80000Gx", "<800000>[x]"},                // 'G' 71-7=64 -> 0
        WalkCase{"lineBreakDigit", M + "00000\nx", "<00000A>[x]"},        // 10 -> A
        WalkCase{"spaceDigit", M + "8 0000x", "<800000>[x]"},             // 32 -> 0
        WalkCase{"markerAsDigit", M + "80000" + M + "x", "<800006>[x]"},  // 253-7=246 -> 6
        WalkCase{"highByteDigit",
                 M + "\x80"
                     "00000x",
                 "<900000>[x]"}),  // 128-7=121 -> 9
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

TEST(ColourMarks, MakesMarksWithSixUpperCaseDigits) {
    // A mark is the marker followed by the colour's six hex digits, upper case and zero-padded.
    EXPECT_EQ(ColourMark(kColourDarkRed), M + "800000");
    EXPECT_EQ(ColourMark(kColourDarkGreen), M + "008000");
    EXPECT_EQ(ColourMark(kColourBlack), M + "000000");
    EXPECT_EQ(ColourMark(0xABCDEF), M + "ABCDEF");
    // Only the low 24 bits make the colour.
    EXPECT_EQ(ColourMark(0xFF123456), M + "123456");
}

TEST(ColourMarks, MadeMarksReadBack) {
    // substr(1) drops the marker, leaving the six digits ReadColourDigits reads.
    for (uint32_t rgb : {0x000000u, 0x800000u, 0x008000u, 0x00FF00u, 0x0A0B0Cu, 0xFFFFFFu})
        EXPECT_EQ(ReadColourDigits(ColourMark(rgb).substr(1)), rgb) << std::hex << rgb;
}

TEST(ColourMarks, DefusedTextHasNoMarker) {
    EXPECT_EQ(DefuseColourMarks("plain"), "plain");
    // Each marker becomes the two bytes 0xC3 0xBD, and the digits after it stay plain text, so the
    // walk below reports no colour.
    EXPECT_EQ(DefuseColourMarks("a" + M + "800000b"),
              "a\xC3\xBD"
              "800000b");
    EXPECT_EQ(DefuseColourMarks(M + M), "\xC3\xBD\xC3\xBD");
    std::vector<std::string> colours;
    ForEachColourPiece(
        DefuseColourMarks("x" + M + "800000y"), [](std::string_view) {},
        [&](uint32_t rgb) { colours.push_back(std::to_string(rgb)); });
    EXPECT_TRUE(colours.empty());
}

}  // namespace
