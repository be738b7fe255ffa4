#include "core/decode/SixBitKernels.h"

#include "core/decode/SixBitTables.h"
#include "core/io/BufFile.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QDX_SIXBIT_X86 1
#endif

namespace {

// ------------------------------------------------------------------ scalar

template <const SixBitTable& kTable>
int ScalarGroups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary) {
    uint32_t count = 0;
    int g = 0;
    for (; g < groups; ++g, s += 4, out += 3) {
        const uint32_t a = kTable[s[0]];
        const uint32_t b = kTable[s[1]];
        const uint32_t c = kTable[s[2]];
        const uint32_t d = kTable[s[3]];
        if ((a | b | c | d) > 63) break;
        const uint32_t bits = (a << 18) | (b << 12) | (c << 6) | d;
        out[0] = static_cast<uint8_t>(bits >> 16);
        out[1] = static_cast<uint8_t>(bits >> 8);
        out[2] = static_cast<uint8_t>(bits);
        count += CBufFile::IsBinaryByte(out[0]) + CBufFile::IsBinaryByte(out[1]) +
                 CBufFile::IsBinaryByte(out[2]);
    }
    binary += count;
    return g;
}

constexpr CSixBitKernels kScalar = {"scalar", ScalarGroups<kUUTable>, ScalarGroups<kXXTable>,
                                    ScalarGroups<kBase64Table>};

#if defined(QDX_SIXBIT_X86)
// ------------------------------------------------------------------ SSSE3
//
// Sixteen characters (four groups) at a time: each character is turned into
// its value with compares and adds, a lane is valid when it fell into one of
// the alphabet's ranges, and the values are packed with two multiply-adds and
// one byte shuffle. A stretch holding an invalid character is left to the
// scalar loop, which finds the exact group.

#define QDX_SSSE3 __attribute__((target("ssse3")))

// The lanes of c from lo to hi (both included); bytes of 0x80 and above are
// negative as signed bytes and so are never inside an ASCII range.
QDX_SSSE3 inline __m128i InRange(__m128i c, char lo, char hi) {
    return _mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8(static_cast<char>(lo - 1))),
                         _mm_cmplt_epi8(c, _mm_set1_epi8(static_cast<char>(hi + 1))));
}

// One range of an alphabet: its characters and the offset from character to value.
struct Range {
    char lo, hi;
    int8_t offset;
};

template <int kCount>
QDX_SSSE3 inline __m128i RangesToValues(__m128i c, const Range (&ranges)[kCount], int& validMask) {
    __m128i offsets = _mm_setzero_si128();
    __m128i valid = _mm_setzero_si128();
    for (const Range& r : ranges) {
        const __m128i in = InRange(c, r.lo, r.hi);
        offsets = _mm_or_si128(offsets, _mm_and_si128(in, _mm_set1_epi8(r.offset)));
        valid = _mm_or_si128(valid, in);
    }
    validMask = _mm_movemask_epi8(valid);
    return _mm_add_epi8(c, offsets);
}

// UU: every character from 0x20 to 0x7F, value (c - 0x20) mod 64.
QDX_SSSE3 inline __m128i UUValues(__m128i c, int& validMask) {
    validMask = _mm_movemask_epi8(_mm_cmpgt_epi8(c, _mm_set1_epi8(0x1F)));
    return _mm_and_si128(_mm_sub_epi8(c, _mm_set1_epi8(0x20)), _mm_set1_epi8(0x3F));
}

constexpr Range kXXRanges[] = {
    {'+', '+', -'+'},     {'-', '-', 1 - '-'},  {'0', '9', 2 - '0'},
    {'A', 'Z', 12 - 'A'}, {'a', 'z', 38 - 'a'},
};
constexpr Range kBase64Ranges[] = {
    {'A', 'Z', -'A'},     {'a', 'z', 26 - 'a'}, {'0', '9', 52 - '0'},
    {'+', '+', 62 - '+'}, {'/', '/', 63 - '/'},
};

QDX_SSSE3 inline __m128i XXValues(__m128i c, int& validMask) {
    return RangesToValues(c, kXXRanges, validMask);
}

QDX_SSSE3 inline __m128i Base64Values(__m128i c, int& validMask) {
    return RangesToValues(c, kBase64Ranges, validMask);
}

// Sixteen values a b c d ... to twelve bytes in the first twelve lanes.
QDX_SSSE3 inline __m128i Pack(__m128i values) {
    // a * 64 + b and c * 64 + d in each 16-bit half of a group.
    const __m128i pairs = _mm_maddubs_epi16(values, _mm_set1_epi32(0x01400140));
    // (a * 64 + b) * 4096 + c * 64 + d: the group's 24 bits.
    const __m128i bits = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
    // Most significant byte first, the fourth byte of each group dropped.
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    return _mm_shuffle_epi8(bits, order);
}

// 0xFF in the lanes that hold binary bytes: 0x80 and above, 0x01 to 0x06.
QDX_SSSE3 inline __m128i BinaryLanes(__m128i v) {
    const __m128i high = _mm_cmplt_epi8(v, _mm_setzero_si128());
    const __m128i m = _mm_sub_epi8(v, _mm_set1_epi8(1));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(m, _mm_set1_epi8(5)), m);
    return _mm_or_si128(high, low);
}

// Loaded at offset k (0 to 16): 0xFF in the lanes from 16 - k on, 0 before.
alignas(16) constexpr uint8_t kLanesFrom[32] = {
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

template <__m128i (*kValues)(__m128i, int&), const SixBitTable& kTable>
QDX_SSSE3 int Ssse3Groups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary) {
    // Binary bytes are tallied per lane (at most 32 chunks: no lane wraps)
    // and summed at the end.
    __m128i tally = _mm_setzero_si128();
    auto sum = [&]() {
        const __m128i sums = _mm_sad_epu8(tally, _mm_setzero_si128());
        binary += static_cast<uint32_t>(_mm_cvtsi128_si32(sums) +
                                        _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    };
    int g = 0;
    int validMask = 0;
    for (; g + 4 <= groups; g += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * g));
        const __m128i values = kValues(c, validMask);
        if (validMask != 0xFFFF) {
            sum();
            return g + ScalarGroups<kTable>(s + 4 * g, groups - g, out + 3 * g, binary);
        }
        const __m128i bytes = Pack(values);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * g), bytes);
        // Lanes 12 to 15 are zero, which is no binary byte.
        tally = _mm_sub_epi8(tally, BinaryLanes(bytes));
    }
    // The last one to three groups: decode the last four groups again when
    // there are that many, rewriting bytes already written with themselves
    // and counting only the new ones.
    if (g < groups && groups >= 4) {
        const int last = groups - 4;
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * last));
        const __m128i values = kValues(c, validMask);
        if (validMask == 0xFFFF) {
            const __m128i bytes = Pack(values);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * last), bytes);
            // Only the lanes of the groups not written before: from 12 - 3r on.
            const __m128i fresh = _mm_loadu_si128(
                reinterpret_cast<const __m128i*>(kLanesFrom + 4 + 3 * (groups - g)));
            tally = _mm_sub_epi8(tally, _mm_and_si128(BinaryLanes(bytes), fresh));
            sum();
            return groups;
        }
    }
    sum();
    return g + ScalarGroups<kTable>(s + 4 * g, groups - g, out + 3 * g, binary);
}

constexpr CSixBitKernels kSsse3 = {"ssse3", Ssse3Groups<UUValues, kUUTable>,
                                   Ssse3Groups<XXValues, kXXTable>,
                                   Ssse3Groups<Base64Values, kBase64Table>};

// ------------------------------------------------------------ AVX-512 VBMI
//
// Up to sixteen groups (a whole line) at a time: one byte permute looks every
// character up in the first 128 entries of the decode table, a masked load
// keeps to the line, and one more byte permute gathers the three bytes of
// each group in order.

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

template <const LookupTable& kLookup, const SixBitTable& kTable>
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
            return g + ScalarGroups<kTable>(s + 4 * g, groups - g, out + 3 * g, binary);
        const __m512i pairs = _mm512_maddubs_epi16(values, _mm512_set1_epi32(0x01400140));
        const __m512i bits = _mm512_madd_epi16(pairs, _mm512_set1_epi32(0x00011000));
        const __m512i bytes = _mm512_maskz_permutexvar_epi8(~0ULL, order, bits);
        // A whole-vector store into the slack: cheaper than a masked one.
        _mm512_storeu_si512(out + 3 * g, bytes);
        const __mmask64 made = (1ULL << (3 * take)) - 1;
        const __mmask64 lowBinary = _mm512_cmple_epu8_mask(
            _mm512_sub_epi8(bytes, _mm512_set1_epi8(1)), _mm512_set1_epi8(5));
        binary +=
            static_cast<uint32_t>(_mm_popcnt_u64((_mm512_movepi8_mask(bytes) | lowBinary) & made));
    }
    return groups;
}

constexpr CSixBitKernels kAvx512 = {"avx512vbmi", Avx512Groups<kUULookup, kUUTable>,
                                    Avx512Groups<kXXLookup, kXXTable>,
                                    Avx512Groups<kBase64Lookup, kBase64Table>};

bool CpuHas(std::string_view name) {
    __builtin_cpu_init();
    if (name == "ssse3") return __builtin_cpu_supports("ssse3");
    if (name == "avx512vbmi")
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("popcnt");
    return false;
}
#endif

// Every kernel set this processor runs, slowest first.
std::vector<const CSixBitKernels*> AllKernels() {
    std::vector<const CSixBitKernels*> all = {&kScalar};
#if defined(QDX_SIXBIT_X86)
    if (CpuHas("ssse3")) all.push_back(&kSsse3);
    if (CpuHas("avx512vbmi")) all.push_back(&kAvx512);
#endif
    return all;
}

}  // namespace

// Scalar from the start (constant initialisation, so a decoder called by
// another static initialiser works), then the fastest available.
const CSixBitKernels* g_pSixBitKernels = &kScalar;
namespace {
[[maybe_unused]] const bool g_bFastestChosen = ForceSixBitKernels("auto");
}  // namespace

std::vector<std::string_view> AvailableSixBitKernels() {
    std::vector<std::string_view> names;
    for (const CSixBitKernels* kernels : AllKernels()) names.push_back(kernels->m_strName);
    return names;
}

bool ForceSixBitKernels(std::string_view name) {
    const auto all = AllKernels();
    if (name == "auto") {
        g_pSixBitKernels = all.back();
        return true;
    }
    for (const CSixBitKernels* kernels : all) {
        if (kernels->m_strName == name) {
            g_pSixBitKernels = kernels;
            return true;
        }
    }
    return false;
}
