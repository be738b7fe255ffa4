// The six-bit group kernels for AVX-512 VBMI: up to sixteen groups (a whole
// line) at a time. One byte permute looks every character up in the first
// 128 entries of the decode table, a masked load keeps to the line, and one
// more byte permute gathers the three bytes of each group in order.

#include "core/decode/SixBitKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "core/decode/SixBitTables.h"
#include "core/io/ByteLanes.h"

namespace {

#define QDX_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,popcnt")))

// The first 128 entries of a decode table with 0x80 for every invalid
// character, so that one sign bit tells invalid lanes.
struct alignas(64) LookupTable {
    uint8_t m_byEntries[128];
};

constexpr LookupTable MakeLookup(const SixBitTable& table) {
    LookupTable lookup{};
    for (int c = 0; c < 128; ++c)
        lookup.m_byEntries[c] = table[c] == kInvalidSixBit ? 0x80 : table[c];
    return lookup;
}

constexpr LookupTable kUULookup = MakeLookup(kUUTable);
constexpr LookupTable kXXLookup = MakeLookup(kXXTable);
constexpr LookupTable kBase64Lookup = MakeLookup(kBase64Table);

// Byte k of the packed output comes from group k / 3, byte 2 - k % 3 of the
// group's 32-bit lane (most significant of the 24 bits first).
struct alignas(64) PackOrder {
    uint8_t m_byIndex[64];
};

constexpr PackOrder MakePackOrder() {
    PackOrder order{};
    for (int k = 0; k < 64; ++k)
        order.m_byIndex[k] = static_cast<uint8_t>(k < 48 ? 4 * (k / 3) + (2 - k % 3) : 0);
    return order;
}

constexpr PackOrder kPackOrder = MakePackOrder();

template <const LookupTable& kLookup, WholeGroupKernel kReference>
QDX_AVX512 int Avx512Groups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary) {
    const __m512i low = _mm512_load_si512(kLookup.m_byEntries);
    const __m512i high = _mm512_load_si512(kLookup.m_byEntries + 64);
    const __m512i order = _mm512_load_si512(kPackOrder.m_byIndex);
    for (int g = 0; g < groups; g += 16) {
        const int take = groups - g < 16 ? groups - g : 16;
        const __mmask64 in = take == 16 ? ~0ULL : (1ULL << (4 * take)) - 1;
        const __m512i c = _mm512_maskz_loadu_epi8(in, s + 4 * g);
        const __m512i values = _mm512_permutex2var_epi8(low, c, high);
        // Invalid: 0x80 from the table, or a character of 0x80 and above.
        if (_mm512_movepi8_mask(_mm512_or_si512(values, c)) & in)
            return g + kReference(s + 4 * g, groups - g, out + 3 * g, binary);
        const __m512i pairs = _mm512_maddubs_epi16(values, _mm512_set1_epi32(0x01400140));
        const __m512i bits = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00011000));
        const __m512i bytes = _mm512_maskz_permutexvar_epi8(~0ULL, order, bits);
        // A whole-vector store into the slack: cheaper than a masked one.
        _mm512_storeu_si512(out + 3 * g, bytes);
        const __mmask64 made = (1ULL << (3 * take)) - 1;
        binary += static_cast<uint32_t>(_mm_popcnt_u64(byte_lanes::BinaryMask(bytes) & made));
    }
    return groups;
}

}  // namespace

int Avx512UUGroups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary) {
    return Avx512Groups<kUULookup, ScalarUUGroups>(s, groups, out, binary);
}

int Avx512XXGroups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary) {
    return Avx512Groups<kXXLookup, ScalarXXGroups>(s, groups, out, binary);
}

int Avx512Base64Groups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary) {
    return Avx512Groups<kBase64Lookup, ScalarBase64Groups>(s, groups, out, binary);
}
#endif
