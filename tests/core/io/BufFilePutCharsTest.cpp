// PutChars writes a block and counts it as PutChar would count its bytes.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/io/BufFile.h"
#include "support/TempDir.h"

namespace {

TEST(BufFilePutCharsTest, CountsLikePutCharAtEveryLength) {
    TempDir dir;
    std::mt19937 rng(21);
    std::string all;
    CBufFile block, single;
    ASSERT_TRUE(block.Open((dir.Path() / "block").string(), CFile::modeCreate | CFile::modeWrite));
    ASSERT_TRUE(
        single.Open((dir.Path() / "single").string(), CFile::modeCreate | CFile::modeWrite));
    // Lengths around the 16-byte steps, and one run long enough to pass the
    // 255-step sums of the counters.
    for (size_t n : {0, 1, 15, 16, 17, 31, 32, 33, 100, 5000}) {
        std::string bytes(n, '\0');
        for (auto& b : bytes) b = static_cast<char>(rng() % 3 == 0 ? rng() % 8 : rng());
        block.PutChars(bytes.data(), static_cast<unsigned>(n));
        for (char b : bytes) single.PutChar(static_cast<uint8_t>(b));
        ASSERT_EQ(block.BinaryBytes(), single.BinaryBytes()) << n;
        ASSERT_EQ(block.TextBytes(), single.TextBytes()) << n;
        all += bytes;
    }
    block.Close();
    single.Close();
    EXPECT_EQ(ReadWholeFile(dir.Path() / "block"), all);
    EXPECT_EQ(ReadWholeFile(dir.Path() / "single"), all);
}

}  // namespace
