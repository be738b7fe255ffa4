// The six-bit group kernels for SSSE3: sixteen characters (four groups) at a
// time. Each character is turned into its value with compares and adds, a
// lane is valid when it fell into one of the alphabet's ranges, and the
// values are packed with two multiply-adds and one byte shuffle. A stretch
// holding an invalid character is left to the reference, which finds the
// exact group.

#include "core/decode/SixBitKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "core/io/ByteLanes.h"

namespace {

#define QDX_SSSE3 __attribute__((target("ssse3")))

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
        const __m128i in = byte_lanes::InAsciiRange(c, r.lo, r.hi);
        offsets = _mm_or_si128(offsets, _mm_and_si128(in, _mm_set1_epi8(r.offset)));
        valid = _mm_or_si128(valid, in);
    }
    validMask = _mm_movemask_epi8(valid);
    return _mm_add_epi8(c, offsets);
}

// UU: every character from 0x20 to 0x7F, value (c - 0x20) mod 64.
QDX_SSSE3 inline __m128i UUValues(__m128i c, int& validMask) {
    validMask = _mm_movemask_epi8(byte_lanes::SpaceToDel(c));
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

template <__m128i (*kValues)(__m128i, int&), WholeGroupKernel kReference>
QDX_SSSE3 int Ssse3Groups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary) {
    byte_lanes::CLaneCounter binaryLanes;
    int g = 0;
    int validMask = 0;
    for (; g + 4 <= groups; g += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * g));
        const __m128i values = kValues(c, validMask);
        if (validMask != 0xFFFF) {
            binary += binaryLanes.Total();
            return g + kReference(s + 4 * g, groups - g, out + 3 * g, binary);
        }
        const __m128i bytes = Pack(values);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * g), bytes);
        // Lanes 12 to 15 are zero, which is no binary byte.
        binaryLanes.Add(byte_lanes::Binary(bytes));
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
            const __m128i fresh = byte_lanes::From(12 - 3 * (groups - g));
            binaryLanes.Add(_mm_and_si128(byte_lanes::Binary(bytes), fresh));
            binary += binaryLanes.Total();
            return groups;
        }
    }
    binary += binaryLanes.Total();
    return g + kReference(s + 4 * g, groups - g, out + 3 * g, binary);
}

}  // namespace

int Ssse3UUGroups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary) {
    return Ssse3Groups<UUValues, ScalarUUGroups>(s, groups, out, binary);
}

int Ssse3XXGroups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary) {
    return Ssse3Groups<XXValues, ScalarXXGroups>(s, groups, out, binary);
}

int Ssse3Base64Groups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary) {
    return Ssse3Groups<Base64Values, ScalarBase64Groups>(s, groups, out, binary);
}
#endif
