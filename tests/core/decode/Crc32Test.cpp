/*
 * Tests the CRC-32 entry points across every kernel that AvailableCrc32Kernels lists. Each kernel
 * is forced by name with ForceCrc32Kernel, then Crc32Update is compared with the standard check
 * value and with Crc32Reference on random data. The forced choice outlives a single call, so the
 * fixture's TearDown returns it to "auto" after each test. The tests also cover Crc32Combine and
 * the refusal of names that are unknown or cannot run.
 */
#include "core/decode/Crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A fixed seed gives the same bytes on every run, so failures reproduce. Each byte is the low 8
// bits of one 32-bit draw.
std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

// The restores the default kernel after a test that forces one.
class Crc32Test : public ::testing::Test {
  protected:
    void TearDown() override { ASSERT_TRUE(ForceCrc32Kernel("auto")); }
};

TEST_F(Crc32Test, CheckValueOfEveryKernel) {
    const std::string check = "123456789";
    for (std::string_view k : AvailableCrc32Kernels()) {
        ASSERT_TRUE(ForceCrc32Kernel(k));
        EXPECT_EQ(Crc32Update(0, check.data(), check.size()), 0xCBF43926u) << k;
        // A zero length must leave the starting value 0 unchanged.
        EXPECT_EQ(Crc32Update(0, check.data(), 0), 0u) << k;
    }
}

// Every kernel agrees with the byte table on every length up to 300 and
// on a large block, also when a running value is continued in pieces.
TEST_F(Crc32Test, KernelsAgreeWithTheTable) {
    const auto data = RandomBytes(1 << 20, 5);
    // Every length from 0 to 300 is compared with the table result, so each kernel is checked on
    // every short length, not only on whole blocks.
    for (size_t n = 0; n <= 300; ++n) {
        const uint32_t want = Crc32Reference(0, data.data(), n);
        for (std::string_view k : AvailableCrc32Kernels()) {
            ASSERT_TRUE(ForceCrc32Kernel(k));
            ASSERT_EQ(Crc32Update(0, data.data(), n), want) << k << " " << n;
        }
    }
    const uint32_t whole = Crc32Reference(0, data.data(), data.size());
    for (std::string_view k : AvailableCrc32Kernels()) {
        ASSERT_TRUE(ForceCrc32Kernel(k));
        uint32_t pieces = 0;
        // The running value from one call is the start of the next. 1<<20 bytes in pieces of 4093
        // make 256 full pieces and a last piece of 768 bytes, and because 4093 is odd each piece
        // starts at a different offset.
        for (size_t at = 0; at < data.size(); at += 4093)
            pieces =
                Crc32Update(pieces, data.data() + at, std::min<size_t>(4093, data.size() - at));
        EXPECT_EQ(pieces, whole) << k;
    }
}

TEST_F(Crc32Test, CombineJoinsTwoBlocks) {
    const auto data = RandomBytes(10000, 9);
    const uint32_t whole = Crc32Reference(0, data.data(), data.size());
    // Splits 0 and 10000 make one block empty. Crc32Combine takes only the second block's length,
    // which is 10000 for split 0 and 0 for split 10000.
    for (size_t split : {size_t{0}, size_t{1}, size_t{4999}, size_t{10000}}) {
        const uint32_t a = Crc32Reference(0, data.data(), split);
        const uint32_t b = Crc32Reference(0, data.data() + split, data.size() - split);
        EXPECT_EQ(Crc32Combine(a, b, static_cast<int64_t>(data.size() - split)), whole) << split;
    }
}

TEST_F(Crc32Test, ForcedKernelIsUsedAndUnknownNamesAreRefused) {
    // Names are matched exactly, and both an unknown name and the empty name are refused.
    EXPECT_FALSE(ForceCrc32Kernel("crc-fast"));
    EXPECT_FALSE(ForceCrc32Kernel(""));
    ASSERT_TRUE(ForceCrc32Kernel("table"));
    EXPECT_EQ(ActiveCrc32Kernel(), "table");
    EXPECT_EQ(Crc32Update(0, "123456789", 9), 0xCBF43926u);
    ASSERT_TRUE(ForceCrc32Kernel("zlib"));
    EXPECT_EQ(ActiveCrc32Kernel(), "zlib");
    // "isal" is accepted only when HasIsalCrc32 is true, and "auto" then prefers it over "zlib".
    EXPECT_EQ(ForceCrc32Kernel("isal"), HasIsalCrc32());
    ASSERT_TRUE(ForceCrc32Kernel("auto"));
    EXPECT_EQ(ActiveCrc32Kernel(), HasIsalCrc32() ? "isal" : "zlib");
}

}  // namespace
