/*
 * Checks the BinHex run-length expander one byte at a time. Expand feeds each input byte to a
 * fresh CBinHexRunExpander and collects every byte it emits through the callback, and the table
 * compares those bytes with the expected output. The second test checks the longest run. It also
 * checks that a callback returning false stops the feed and makes Feed return false, and that
 * Reset clears the remembered previous byte.
 */
#include "core/decode/BinHexRunLength.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The callback always returns true, so the expander never stops early. Nothing is flushed at the
// end, so a trailing marker with no count adds nothing.
std::vector<uint8_t> Expand(const std::vector<uint8_t>& in) {
    CBinHexRunExpander expander;
    std::vector<uint8_t> out;
    for (uint8_t b : in)
        expander.Feed(b, [&](uint8_t x) {
            out.push_back(x);
            return true;
        });
    return out;
}

using Bytes = std::vector<uint8_t>;

}  // namespace

TEST(BinHexRunLengthTest, Expansions) {
    struct Case {
        const char* name;
        Bytes in;
        Bytes out;
    } cases[] = {
        {"plain bytes pass", {1, 2, 3}, {1, 2, 3}},
        {"count is the total", {0x41, 0x90, 0x04}, {0x41, 0x41, 0x41, 0x41}},
        {"count 1 adds nothing", {0x41, 0x90, 0x01, 0x42}, {0x41, 0x42}},
        {"count 0 is a literal marker", {0x90, 0x00}, {0x90}},
        {"a literal marker is then repeated",
         {0x2B, 0x90, 0x00, 0x90, 0x05},
         {0x2B, 0x90, 0x90, 0x90, 0x90, 0x90}},
        {"a marker before any byte repeats zero", {0x90, 0x03, 0x41}, {0x00, 0x00, 0x41}},
        {"a marker at the end waits for its count", {0x41, 0x90}, {0x41}},
        {"runs in a row", {0x41, 0x90, 0x03, 0x90, 0x02}, {0x41, 0x41, 0x41, 0x41}},
    };
    // The case name goes into the failure message, so a mismatch tells which row failed.
    for (const auto& c : cases) EXPECT_EQ(Expand(c.in), c.out) << c.name;
}

TEST(BinHexRunLengthTest, LongestRunAndEarlyStop) {
    EXPECT_EQ(Expand({0x7E, 0x90, 0xFF}), Bytes(255, 0x7E));

    CBinHexRunExpander expander;
    int taken = 0;
    // ++taken yields 1, 2, 3, so the first two bytes are accepted and the third is refused,
    // because 3 < 3 is false.
    auto takeThree = [&](uint8_t) { return ++taken < 3; };
    EXPECT_TRUE(expander.Feed(0x55, takeThree));
    EXPECT_TRUE(expander.Feed(0x90, takeThree));
    // The count 0xFF asks for 254 more copies of 0x55. The callback refuses the second copy, so
    // taken ends at 3 (0x55 and two repeats) and Feed returns false.
    EXPECT_FALSE(expander.Feed(0xFF, takeThree));
    EXPECT_EQ(taken, 3);

    // After Reset the previous byte is zero again, so a count of 2 after a marker yields one 0x00,
    // as in the "marker before any byte" row.
    expander.Reset();
    Bytes out;
    expander.Feed(0x90, [&](uint8_t x) { return out.push_back(x), true; });
    expander.Feed(0x02, [&](uint8_t x) { return out.push_back(x), true; });
    EXPECT_EQ(out, Bytes{0x00});
}
