// The yEnc line kernel for SSSE3: sixteen characters per step without a
// branch on the escapes. The escaped characters lose 64 (tolerant rules:
// only from 0x40 up), every character loses 42, and the "=" bytes are
// squeezed out with pshufb. An escape in the last position carries into the
// next block. Blocks with a line end, an escaped "=", or past the strict
// budget, and the last partial block, go to the reference.

#include "core/decode/YencKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <algorithm>

#include "core/io/ByteLanes.h"

namespace {

// For each pattern of dropped bytes (bit set) among eight: the pshufb
// indices that move the kept bytes to the front, and how many are kept.
struct CCompactTable {
    alignas(16) uint8_t m_aShuffle[256][16];
    uint8_t m_aKept[256];
};

constexpr CCompactTable MakeCompactTable() {
    CCompactTable t{};
    for (int m = 0; m < 256; ++m) {
        int k = 0;
        for (int b = 0; b < 8; ++b)
            if (!((m >> b) & 1)) t.m_aShuffle[m][k++] = static_cast<uint8_t>(b);
        t.m_aKept[m] = static_cast<uint8_t>(k);
        for (; k < 16; ++k) t.m_aShuffle[m][k] = 0x80;
    }
    return t;
}
constexpr CCompactTable kCompact = MakeCompactTable();

}  // namespace

__attribute__((target("ssse3"))) int DecodeYencSsse3(const uint8_t* s, size_t n, uint8_t* out,
                                                     CLineOut& res, bool* pending, int lineLength,
                                                     bool strict) {
    if (strict && *pending) return DecodeYencScalar(s, n, out, res, pending, lineLength, strict);
    const size_t limit = BudgetLimit(n, lineLength, strict);
    const size_t blocksEnd = std::min(n, limit);
    const __m128i eq = _mm_set1_epi8('=');
    const __m128i zero = _mm_setzero_si128();
    const __m128i offset = _mm_set1_epi8(42);
    const __m128i escapeOffset = _mm_set1_epi8(64);
    const __m128i low = _mm_set1_epi8(0x40);
    unsigned carry = *pending ? 1 : 0;
    uint32_t binary = 0;
    size_t i = 0;
    size_t o = 0;
    while (i + 16 <= blocksEnd) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i eqv = _mm_cmpeq_epi8(v, eq);
        const __m128i ends = _mm_or_si128(byte_lanes::LineEnd(v), _mm_cmpeq_epi8(v, zero));
        const unsigned eqm = byte_lanes::Bits(eqv);
        const unsigned escaped = ((eqm << 1) | carry) & 0xFFFF;
        if ((byte_lanes::Bits(ends) | (eqm & escaped)) != 0) break;
        __m128i minus =
            _mm_and_si128(_mm_or_si128(_mm_slli_si128(eqv, 1), _mm_cvtsi32_si128(carry ? 0xFF : 0)),
                          escapeOffset);
        if (!strict) minus = _mm_and_si128(minus, _mm_cmpeq_epi8(_mm_max_epu8(v, low), v));
        const __m128i values = _mm_sub_epi8(_mm_sub_epi8(v, offset), minus);
        const unsigned dropLow = eqm & 0xFF;
        const unsigned dropHigh = eqm >> 8;
        // Binary bytes among those kept, counted as the dropped patterns are.
        const unsigned binaryLanes = byte_lanes::Bits(byte_lanes::Binary(values)) & ~eqm;
        binary += 16u - kCompact.m_aKept[binaryLanes & 0xFF] - kCompact.m_aKept[binaryLanes >> 8];
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + o),
                         _mm_shuffle_epi8(values, _mm_load_si128(reinterpret_cast<const __m128i*>(
                                                      kCompact.m_aShuffle[dropLow]))));
        o += kCompact.m_aKept[dropLow];
        _mm_storel_epi64(
            reinterpret_cast<__m128i*>(out + o),
            _mm_shuffle_epi8(
                _mm_srli_si128(values, 8),
                _mm_load_si128(reinterpret_cast<const __m128i*>(kCompact.m_aShuffle[dropHigh]))));
        o += kCompact.m_aKept[dropHigh];
        carry = eqm >> 15;
        i += 16;
    }
    return FinishWithReference(s, n, limit, out, res, pending, strict, CCursor{i, o}, binary,
                               carry != 0);
}
#endif
