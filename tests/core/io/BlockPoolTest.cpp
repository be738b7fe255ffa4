#include "core/io/BlockPool.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/io/BufFile.h"
#include "support/TempDir.h"

namespace {

// A size no buffered file uses, so the files of other tests on this thread
// leave its class alone.
constexpr size_t kOddSize = 12345;

void Drain(size_t size) {
    std::vector<std::unique_ptr<uint8_t[]>> taken;
    while (block_pool::KeptCount(size) > 0) taken.push_back(block_pool::Take(size));
}

TEST(BlockPool, AReleasedBlockIsHandedOutAgain) {
    Drain(kOddSize);
    std::unique_ptr<uint8_t[]> block = block_pool::Take(kOddSize);
    ASSERT_TRUE(block);
    uint8_t* const address = block.get();
    block_pool::Give(std::move(block), kOddSize);
    EXPECT_EQ(block_pool::KeptCount(kOddSize), 1u);
    // Another size does not get it.
    std::unique_ptr<uint8_t[]> other = block_pool::Take(kOddSize + 1);
    EXPECT_NE(other.get(), address);
    EXPECT_EQ(block_pool::Take(kOddSize).get(), address);
    EXPECT_EQ(block_pool::KeptCount(kOddSize), 0u);
}

TEST(BlockPool, KeepsOnlyAFewBlocksOfASize) {
    Drain(kOddSize);
    std::vector<std::unique_ptr<uint8_t[]>> blocks;
    for (int i = 0; i < 20; ++i) blocks.push_back(block_pool::Take(kOddSize));
    for (auto& b : blocks) block_pool::Give(std::move(b), kOddSize);
    EXPECT_GT(block_pool::KeptCount(kOddSize), 0u);
    EXPECT_LT(block_pool::KeptCount(kOddSize), 20u);
    block_pool::Give(nullptr, kOddSize);  // nothing to keep
    Drain(kOddSize);
}

// A file made after another was closed reads and writes correctly through
// the recycled blocks, whose old contents are still in them.
TEST(BlockPool, BufferedFilesReuseBlocksWithoutSeeingOldContents) {
    TempDir dir;
    const std::string first = dir.Write("first.txt", std::string(70000, 'x') + "\nend\n");
    const std::string second = dir.Write("second.txt", "ab\ncd");
    {
        CBufFile file;
        ASSERT_TRUE(file.Open(first, CFile::modeRead));
        char line[100000 + 2];
        int n = 0;
        while (file.ReadLine(line, 100000, &n)) {
        }
    }
    EXPECT_GT(block_pool::KeptCount(CBufFile::kReadBufSize), 0u);
    CBufFile file;
    ASSERT_TRUE(file.Open(second, CFile::modeRead));
    char line[64 + 2];
    int n = 0;
    ASSERT_TRUE(file.ReadLine(line, 64, &n));
    EXPECT_EQ(std::string(line, static_cast<size_t>(n)), "ab\n");
    ASSERT_TRUE(file.ReadLine(line, 64, &n));
    EXPECT_EQ(std::string(line, static_cast<size_t>(n)), "cd");
    EXPECT_EQ(file.ReadLine(line, 64, &n), nullptr);

    const std::string out = (dir.Path() / "out.bin").string();
    {
        CBufFile writer;
        ASSERT_TRUE(writer.Open(out, CFile::modeCreate | CFile::modeWrite));
        writer.PutChar('k');
        writer.Write("lm", 2);
        writer.Close();
    }
    EXPECT_EQ(ReadWholeFile(out), "klm");
}

}  // namespace
