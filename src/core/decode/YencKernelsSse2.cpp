// The yEnc line kernel for SSE2: sixteen characters at a time up to the next
// stop ("=", CR, LF, NUL, or the end of the strict budget); each block is
// stored before its stop is looked at, which is safe because the output never
// runs ahead of the input (out has room for n bytes). Escapes are handled in
// line and the scan goes on after them.

#include "core/decode/YencKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <algorithm>

#include "core/decode/YencDecoder.h"
#include "core/io/ByteLanes.h"

int DecodeYencSse2(const uint8_t* s, size_t n, uint8_t* out, CLineOut& res, bool* pending,
                   int lineLength, bool strict) {
    // A tolerant escape waiting from the line before is rare: the reference
    // handles that line.
    if (*pending) return DecodeYencScalar(s, n, out, res, pending, lineLength, strict);
    // Strict rules read characters only while the budget lasts: up to the
    // position lineLength (an escape there still takes its partner).
    const size_t limit = std::min(n, BudgetLimit(n, lineLength, strict));
    const __m128i eq = _mm_set1_epi8('=');
    const __m128i zero = _mm_setzero_si128();
    const __m128i offset = _mm_set1_epi8(42);
    int result = 0;
    size_t i = 0;
    size_t o = 0;
    for (;;) {
        // The run up to the next stop.
        bool stopped = false;
        while (i + 16 <= n && i < limit) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i stops =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, eq), byte_lanes::LineEnd(v)),
                             _mm_cmpeq_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), _mm_sub_epi8(v, offset));
            unsigned mask = byte_lanes::Bits(stops);
            if (i + 16 > limit) mask |= 0xFFFFu << (limit - i);
            if (mask != 0) {
                const auto k = static_cast<size_t>(__builtin_ctz(mask));
                i += k;
                o += k;
                stopped = true;
                break;
            }
            i += 16;
            o += 16;
        }
        if (!stopped)
            while (i < limit && s[i] != '=' && !EndsYencLine(s[i]))
                out[o++] = static_cast<uint8_t>(s[i++] - 42);
        if (i >= limit || s[i] != '=') break;
        ++i;
        if (strict) {
            if (i >= n || EndsYencLine(s[i])) {
                result |= YENC_LINE_ESCAPE_AT_END;
                break;
            }
            out[o++] = UnescapeStrict(s[i++]);
        } else {
            while (i < n && s[i] == '=') ++i;
            if (i >= n || EndsYencLine(s[i])) {
                *pending = true;
                break;
            }
            out[o++] = UnescapeTolerant(s[i++]);
        }
    }
    if (strict && lineLength > 0 && i >= static_cast<size_t>(lineLength) && i < n &&
        !EndsYencLine(s[i]))
        result |= YENC_LINE_LEFT_OVER;
    res.m_nWritten = o;
    return result;
}
#endif
