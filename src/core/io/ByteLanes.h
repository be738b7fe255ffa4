#pragma once
// Byte classes tested a vector at a time: which lanes hold a binary byte
// (CBufFile::IsBinaryByte), a line end, or a byte from space to DEL. The line
// reader, the output counters, the line classifier and the decoders all test
// these, sixteen bytes at a time with SSE2 (which every x86-64 processor runs,
// and which a function built for a later instruction set inlines as well) and
// sixty-four at a time with AVX-512 BW (only inside functions built for it).

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace byte_lanes {

// 0xFF in the lanes holding a binary byte: 0x80 and above, 0x01 to 0x06.
inline __m128i Binary(__m128i v) {
    // 0x80 and above: negative as signed bytes.
    const __m128i high = _mm_cmplt_epi8(v, _mm_setzero_si128());
    // 0x01 to 0x06: (b - 1) is at most 5 as an unsigned byte.
    const __m128i less = _mm_sub_epi8(v, _mm_set1_epi8(1));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(less, _mm_set1_epi8(5)), less);
    return _mm_or_si128(high, low);
}

// 0xFF in the lanes holding a line feed or a carriage return.
inline __m128i LineEnd(__m128i v) {
    return _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                        _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
}

// 0xFF in the lanes from 0x20 to 0x7F: as signed bytes, exactly those above
// 0x1F (0x80 and above are negative).
inline __m128i SpaceToDel(__m128i v) {
    return _mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F));
}

// 0xFF in the lanes from lo to hi, both included, for hi below 0x7F.
inline __m128i InAsciiRange(__m128i v, char lo, char hi) {
    return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(lo - 1))),
                         _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(hi + 1))));
}

// The lanes as the bits of a number, lane 0 the lowest.
inline unsigned Bits(__m128i lanes) {
    return static_cast<unsigned>(_mm_movemask_epi8(lanes));
}

// Loaded at 16 - k: lanes 0 to k - 1 set; at 32 - k: lanes k to 15 set.
alignas(16) inline constexpr uint8_t kLaneSelect[48] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// 0xFF in lanes 0 to k - 1 (k from 0 to 16).
inline __m128i Before(int k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLaneSelect + 16 - k));
}

// 0xFF in lanes k to 15 (k from 0 to 16).
inline __m128i From(int k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLaneSelect + 32 - k));
}

// The index of the first line feed or carriage return among the n bytes at
// p, or n when there is none. Thirty-two bytes a round (most lines end in
// the second or third), the last bytes as the final sixteen again.
inline size_t FirstLineEnd(const uint8_t* p, size_t n) {
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m128i low = LineEnd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        const __m128i high = LineEnd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16)));
        if (Bits(_mm_or_si128(low, high)) != 0)
            return i + static_cast<size_t>(__builtin_ctz(Bits(low) | Bits(high) << 16));
    }
    if (i + 16 <= n) {
        const unsigned ends =
            Bits(LineEnd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
        if (ends) return i + static_cast<size_t>(__builtin_ctz(ends));
        i += 16;
    }
    if (i < n && n >= 16) {
        // The final sixteen bytes, of which the first 16 - (n - i) are seen.
        const unsigned seen = static_cast<unsigned>(16 - (n - i));
        const unsigned ends =
            Bits(LineEnd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)))) >> seen;
        return ends ? i + static_cast<size_t>(__builtin_ctz(ends)) : n;
    }
    for (; i < n; ++i)
        if (p[i] == '\n' || p[i] == '\r') return i;
    return n;
}

// Counts set lanes over many vectors without a popcount (which the baseline
// instruction set lacks): a counter per lane, summed into the total before
// it can wrap.
class CLaneCounter {
  public:
    // Counts the lanes that are 0xFF in lanes (every other lane must be 0).
    void Add(__m128i lanes) {
        m_counts = _mm_sub_epi8(m_counts, lanes);
        if (++m_nRounds == 255) Fold();
    }
    uint32_t Total() {
        Fold();
        return m_nTotal;
    }

  private:
    void Fold() {
        const __m128i sums = _mm_sad_epu8(m_counts, _mm_setzero_si128());
        m_nTotal += static_cast<uint32_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
        m_counts = _mm_setzero_si128();
        m_nRounds = 0;
    }

    __m128i m_counts = _mm_setzero_si128();
    int m_nRounds = 0;
    uint32_t m_nTotal = 0;
};

}  // namespace byte_lanes
#endif

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace byte_lanes {

// The binary bytes among sixty-four, as mask bits.
__attribute__((target("avx512bw"))) inline __mmask64 BinaryMask(__m512i v) {
    const __m512i less = _mm512_sub_epi8(v, _mm512_set1_epi8(1));
    return _mm512_movepi8_mask(v) | _mm512_cmple_epu8_mask(less, _mm512_set1_epi8(5));
}

// The line feeds and carriage returns among sixty-four, as mask bits.
__attribute__((target("avx512bw"))) inline __mmask64 LineEndMask(__m512i v) {
    return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n')) |
           _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r'));
}

}  // namespace byte_lanes
#endif
