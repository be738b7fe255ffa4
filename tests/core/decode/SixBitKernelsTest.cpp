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
    EXPECT_EQ(ActiveSixBitKernels(), "scalar");
    ASSERT_TRUE(ForceSixBitKernels("auto"));
    EXPECT_EQ(ActiveSixBitKernels(), names.back());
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

// Random and hostile characters for one of the three alphabets, the same
// for every kernel set: group counts up to a whole kernel call, mostly
// alphabet characters, now and then any byte at all, so that invalid groups
// fall in every position.
struct CharsCase {
    int which;
    int groups;
    std::string chars;
};

std::vector<CharsCase> RandomCharCases() {
    std::vector<CharsCase> cases;
    std::mt19937 random(99);
    for (int which = 0; which < 3; ++which) {
        const char* alphabet = AlphabetOf(which);
        for (int round = 0; round < 1500; ++round) {
            const int groups = round < 200 ? round % 100 : static_cast<int>(random() % 171);
            std::string chars(4 * static_cast<size_t>(groups), '\0');
            const unsigned strangers = random() % 4 == 0 ? 0 : 1 + random() % 200;
            for (char& c : chars)
                c = random() % 1000 < strangers ? static_cast<char>(random())
                                                : alphabet[random() % 64];
            cases.push_back({which, groups, std::move(chars)});
        }
    }
    return cases;
}

// The binary count the scalar kernels return is that of the bytes they wrote.
TEST(SixBitKernelsTest, ScalarCountsTheBinaryBytesItWrites) {
    KernelChoiceGuard guard;
    ASSERT_TRUE(ForceSixBitKernels("scalar"));
    const CSixBitKernels& scalar = SixBitKernels();
    for (const CharsCase& c : RandomCharCases()) {
        const KernelRun run = RunKernel(Pick(scalar, c.which), c.chars, c.groups);
        uint32_t binary = 0;
        for (unsigned char b : run.bytes) binary += CBufFile::IsBinaryByte(b);
        ASSERT_EQ(run.binary, binary) << c.which << " " << c.groups;
    }
}

// Every kernel set but the scalar one over the same characters: the groups
// decoded, the bytes and the binary count must equal the scalar loop's.
TEST(SixBitKernelsTest, EveryOtherKernelAgreesWithScalar) {
    KernelChoiceGuard guard;
    std::vector<std::string_view> others;
    for (std::string_view name : AvailableSixBitKernels())
        if (name != "scalar") others.push_back(name);
    if (others.empty()) GTEST_SKIP() << "this processor runs no kernel set but the scalar one";
    ASSERT_TRUE(ForceSixBitKernels("scalar"));
    const CSixBitKernels& scalar = SixBitKernels();
    const std::vector<CharsCase> cases = RandomCharCases();
    for (std::string_view name : others) {
        ASSERT_TRUE(ForceSixBitKernels(name));
        const CSixBitKernels& kernels = SixBitKernels();
        SCOPED_TRACE(std::string(name));
        for (const CharsCase& c : cases) {
            const KernelRun expected = RunKernel(Pick(scalar, c.which), c.chars, c.groups);
            const KernelRun actual = RunKernel(Pick(kernels, c.which), c.chars, c.groups);
            ASSERT_EQ(actual.groups, expected.groups) << c.which << " " << c.groups;
            ASSERT_EQ(actual.bytes, expected.bytes) << c.which << " " << c.groups;
            ASSERT_EQ(actual.binary, expected.binary) << c.which << " " << c.groups;
        }
    }
}

}  // namespace
