#include "core/decode/SixBitKernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/decode/SixBitTables.h"
#include "core/io/BufFile.h"

namespace {

// Puts the fastest kernels back when a test that forced others ends.
struct KernelChoiceGuard {
    ~KernelChoiceGuard() { ForceSixBitKernels("auto"); }
};

struct KernelRun {
    int groups;
    uint32_t binary;
    std::string bytes;
};

// Runs one kernel over characters that sit in a heap block of exactly their
// size, into a block of exactly the room it may use.
KernelRun RunKernel(WholeGroupKernel kernel, const std::string& chars, int groups) {
    std::unique_ptr<uint8_t[]> in(new uint8_t[chars.size()]);
    std::memcpy(in.get(), chars.data(), chars.size());
    const size_t room = 3 * static_cast<size_t>(groups) + kKernelSlack;
    std::unique_ptr<uint8_t[]> out(new uint8_t[room]);
    std::memset(out.get(), 0xAA, room);
    uint32_t binary = 0;
    const int done = kernel(in.get(), groups, out.get(), binary);
    return {done, binary,
            std::string(reinterpret_cast<char*>(out.get()), 3 * static_cast<size_t>(done))};
}

WholeGroupKernel Pick(const CSixBitKernels& kernels, int which) {
    return which == 0 ? kernels.m_pUU : which == 1 ? kernels.m_pXX : kernels.m_pBase64;
}

const char* AlphabetOf(int which) {
    return which == 0 ? kUUAlphabet : which == 1 ? kXXAlphabet : kBase64Alphabet;
}

TEST(SixBitKernelsTest, ScalarComesFirstAndUnknownNamesAreRefused) {
    KernelChoiceGuard guard;
    const auto names = AvailableSixBitKernels();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "scalar");
    ASSERT_TRUE(ForceSixBitKernels("scalar"));
    EXPECT_FALSE(ForceSixBitKernels("sse9"));
    EXPECT_FALSE(ForceSixBitKernels(""));
    EXPECT_EQ(SixBitKernels().m_strName, "scalar");
    ASSERT_TRUE(ForceSixBitKernels("auto"));
    EXPECT_EQ(SixBitKernels().m_strName, names.back());
}

// The scalar kernel against the rule, group by group.
TEST(SixBitKernelsTest, ScalarKernelFollowsTheRule) {
    KernelChoiceGuard guard;
    ASSERT_TRUE(ForceSixBitKernels("scalar"));
    const std::string chars = "QUJD/+9a";
    const KernelRun run = RunKernel(SixBitKernels().m_pBase64, chars, 2);
    EXPECT_EQ(run.groups, 2);
    EXPECT_EQ(run.bytes, std::string("ABC\xff\xef\x5a", 6));
    EXPECT_EQ(run.binary, 2u);
    EXPECT_EQ(RunKernel(SixBitKernels().m_pBase64, "QUJDQU=D", 2).groups, 1);
}

// Every kernel set over the same random and hostile characters: the groups
// decoded, the bytes and the binary count must equal the scalar loop's, for
// every group count up to a whole kernel call.
TEST(SixBitKernelsTest, EveryKernelAgreesWithScalar) {
    KernelChoiceGuard guard;
    ASSERT_TRUE(ForceSixBitKernels("scalar"));
    const CSixBitKernels& scalar = SixBitKernels();
    std::mt19937 random(99);
    for (std::string_view name : AvailableSixBitKernels()) {
        ASSERT_TRUE(ForceSixBitKernels(name));
        const CSixBitKernels& kernels = SixBitKernels();
        SCOPED_TRACE(std::string(name));
        for (int which = 0; which < 3; ++which) {
            const char* alphabet = AlphabetOf(which);
            for (int round = 0; round < 1500; ++round) {
                const int groups = round < 200 ? round % 100 : static_cast<int>(random() % 171);
                std::string chars(4 * static_cast<size_t>(groups), '\0');
                // Mostly alphabet characters; now and then any byte at all,
                // so that invalid groups fall in every position.
                const unsigned strangers = random() % 4 == 0 ? 0 : 1 + random() % 200;
                for (char& c : chars)
                    c = random() % 1000 < strangers ? static_cast<char>(random())
                                                    : alphabet[random() % 64];
                const KernelRun expected = RunKernel(Pick(scalar, which), chars, groups);
                const KernelRun actual = RunKernel(Pick(kernels, which), chars, groups);
                ASSERT_EQ(actual.groups, expected.groups) << which << " " << groups;
                ASSERT_EQ(actual.bytes, expected.bytes) << which << " " << groups;
                ASSERT_EQ(actual.binary, expected.binary) << which << " " << groups;
                uint32_t binary = 0;
                for (unsigned char b : expected.bytes) binary += CBufFile::IsBinaryByte(b);
                ASSERT_EQ(expected.binary, binary);
            }
        }
    }
}

}  // namespace
