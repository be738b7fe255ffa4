// The yEnc line kernel for AVX-512 VBMI2: sixty-four characters per step,
// the arithmetic of the SSSE3 kernel on mask registers, the "=" bytes
// squeezed out with vpcompressb, and the last partial block read and written
// with masks, so that no character of a normal line goes through the
// reference.

#include "core/decode/YencKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <algorithm>

#include "core/io/ByteLanes.h"

__attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi2,popcnt"))) int DecodeYencAvx512(
    const uint8_t* s, size_t n, uint8_t* out, CLineOut& res, bool* pending, int lineLength,
    bool strict) {
    if (strict && *pending) return DecodeYencScalar(s, n, out, res, pending, lineLength, strict);
    const size_t limit = BudgetLimit(n, lineLength, strict);
    const size_t blocksEnd = std::min(n, limit);
    const __m512i eq = _mm512_set1_epi8('=');
    const __m512i zero = _mm512_setzero_si512();
    const __m512i offset = _mm512_set1_epi8(42);
    const __m512i escapeOffset = _mm512_set1_epi8(64);
    const __m512i low = _mm512_set1_epi8(0x40);
    uint64_t carry = *pending ? 1 : 0;
    uint32_t binary = 0;
    size_t i = 0;
    size_t o = 0;
    while (i < blocksEnd) {
        const size_t count = std::min<size_t>(64, blocksEnd - i);
        const __mmask64 valid = _bzhi_u64(~0ULL, static_cast<unsigned>(count));
        const __m512i v = _mm512_maskz_loadu_epi8(valid, s + i);
        const __mmask64 eqm = _mm512_mask_cmpeq_epi8_mask(valid, v, eq);
        // The lanes past the line were loaded as zero: only the valid ones count.
        const __mmask64 ends =
            (byte_lanes::LineEndMask(v) | _mm512_cmpeq_epi8_mask(v, zero)) & valid;
        __mmask64 escaped = ((eqm << 1) | carry) & valid;
        if ((ends | (eqm & escaped)) != 0) break;
        if (!strict) escaped &= _mm512_cmpge_epu8_mask(v, low);
        const __m512i values = _mm512_mask_sub_epi8(_mm512_sub_epi8(v, offset), escaped,
                                                    _mm512_sub_epi8(v, offset), escapeOffset);
        const __mmask64 keep = valid & ~eqm;
        const auto kept = static_cast<size_t>(_mm_popcnt_u64(keep));
        // Binary bytes among those kept.
        binary += static_cast<uint32_t>(_mm_popcnt_u64(byte_lanes::BinaryMask(values) & keep));
        const __m512i packed = _mm512_maskz_compress_epi8(keep, values);
        // A whole store while the line has room for it: later reads of these
        // bytes (the output's counters, the CRC) are then served from the
        // store at once, which a masked store does not allow everywhere.
        if (o + 64 <= n)
            _mm512_storeu_si512(out + o, packed);
        else
            _mm512_mask_storeu_epi8(out + o, _bzhi_u64(~0ULL, static_cast<unsigned>(kept)), packed);
        o += kept;
        carry = (eqm >> (count - 1)) & 1;
        i += count;
    }
    return FinishWithReference(s, n, limit, out, res, pending, strict, CCursor{i, o}, binary,
                               carry != 0);
}
#endif
