#include "core/io/ByteLanes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

#include "core/io/BufFile.h"

#if defined(__SSE2__)
namespace {

// The sixteen lanes of a vector as bytes.
std::array<uint8_t, 16> LanesOf(__m128i v) {
    std::array<uint8_t, 16> lanes{};
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes.data()), v);
    return lanes;
}

// Every byte value, sixteen at a time, through each vector class and its
// one-byte rule: each lane is 0xFF exactly when the rule holds.
TEST(ByteLanesTest, EveryByteValueFollowsItsRule) {
    struct Class {
        const char* name;
        __m128i (*lanes)(__m128i);
        bool (*rule)(uint8_t);
    };
    const Class classes[] = {
        {"binary", byte_lanes::Binary, [](uint8_t b) { return CBufFile::IsBinaryByte(b); }},
        {"line end", byte_lanes::LineEnd, [](uint8_t b) { return b == '\n' || b == '\r'; }},
        {"space to DEL", byte_lanes::SpaceToDel, [](uint8_t b) { return b >= 0x20 && b <= 0x7F; }},
        {"a to z", [](__m128i v) { return byte_lanes::InAsciiRange(v, 'a', 'z'); },
         [](uint8_t b) { return b >= 'a' && b <= 'z'; }},
    };
    for (const Class& c : classes) {
        for (int first = 0; first < 256; first += 16) {
            alignas(16) uint8_t bytes[16];
            for (int k = 0; k < 16; ++k) bytes[k] = static_cast<uint8_t>(first + k);
            const auto lanes =
                LanesOf(c.lanes(_mm_load_si128(reinterpret_cast<const __m128i*>(bytes))));
            for (int k = 0; k < 16; ++k)
                ASSERT_EQ(lanes[k], c.rule(bytes[k]) ? 0xFF : 0) << c.name << " " << first + k;
        }
    }
}

// Before(k) and From(k) split the lanes at k, for every k from 0 to 16; the
// bits of a selection are its lanes, lane 0 lowest.
TEST(ByteLanesTest, LaneSelectionsSplitAtK) {
    for (int k = 0; k <= 16; ++k) {
        const auto before = LanesOf(byte_lanes::Before(k));
        const auto from = LanesOf(byte_lanes::From(k));
        for (int lane = 0; lane < 16; ++lane) {
            EXPECT_EQ(before[lane], lane < k ? 0xFF : 0) << k << " " << lane;
            EXPECT_EQ(from[lane], lane >= k ? 0xFF : 0) << k << " " << lane;
        }
        EXPECT_EQ(byte_lanes::Bits(byte_lanes::Before(k)), (1u << k) - 1) << k;
    }
}

// The counter over runs long enough for every lane to pass 255 several times.
TEST(ByteLanesTest, CounterCountsPastWhatOneLaneHolds) {
    std::mt19937 random(3);
    for (int vectors : {0, 1, 254, 255, 256, 1000}) {
        byte_lanes::CLaneCounter counter;
        uint32_t expected = 0;
        for (int v = 0; v < vectors; ++v) {
            alignas(16) uint8_t lanes[16];
            for (uint8_t& lane : lanes) {
                lane = random() % 3 == 0 ? 0 : 0xFF;
                expected += lane != 0;
            }
            counter.Add(_mm_load_si128(reinterpret_cast<const __m128i*>(lanes)));
        }
        EXPECT_EQ(counter.Total(), expected) << vectors;
    }
}

TEST(ByteLanesTest, FirstLineEndFindsTheFirstCrOrLfAnywhere) {
    // Each line end byte at each place in the vector body and in the tail,
    // among bytes of many other values, with a later line end not taken.
    for (const uint8_t end : {uint8_t{'\n'}, uint8_t{'\r'}}) {
        for (size_t at = 0; at < 100; ++at) {
            uint8_t bytes[100];
            for (size_t k = 0; k < sizeof bytes; ++k) bytes[k] = static_cast<uint8_t>(k * 7);
            for (size_t k = 0; k < sizeof bytes; ++k)
                if (bytes[k] == '\n' || bytes[k] == '\r') bytes[k] = 'b';
            bytes[at] = end;
            if (at + 5 < sizeof bytes) bytes[at + 5] = '\r';
            EXPECT_EQ(byte_lanes::FirstLineEnd(bytes, sizeof bytes), at) << int(end) << " " << at;
            // Outside the n bytes it is not seen.
            EXPECT_EQ(byte_lanes::FirstLineEnd(bytes, at), at);
        }
    }
    const uint8_t none[33] = {'x', 0, 0x80, 0xFF, 0x0B, 0x0C};
    EXPECT_EQ(byte_lanes::FirstLineEnd(none, sizeof none), sizeof none);
    EXPECT_EQ(byte_lanes::FirstLineEnd(none, 0), 0u);
}

#if defined(__x86_64__) || defined(__i386__)
bool CpuRunsAvx512Bw() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512bw");
}

__attribute__((target("avx512bw"))) void ExpectMasksFollowTheRules() {
    for (int first = 0; first < 256; first += 64) {
        alignas(64) uint8_t bytes[64];
        for (int k = 0; k < 64; ++k) bytes[k] = static_cast<uint8_t>(first + k);
        const __m512i v = _mm512_load_si512(bytes);
        const __mmask64 binary = byte_lanes::BinaryMask(v);
        const __mmask64 ends = byte_lanes::LineEndMask(v);
        for (int k = 0; k < 64; ++k) {
            EXPECT_EQ((binary >> k) & 1, CBufFile::IsBinaryByte(bytes[k]) ? 1u : 0u) << first + k;
            EXPECT_EQ((ends >> k) & 1, bytes[k] == '\n' || bytes[k] == '\r' ? 1u : 0u) << first + k;
        }
    }
}

TEST(ByteLanesTest, SixtyFourLaneMasksFollowTheSameRules) {
    if (!CpuRunsAvx512Bw()) GTEST_SKIP() << "this processor has no AVX-512 BW";
    ExpectMasksFollowTheRules();
}
#endif

}  // namespace
#endif
