#include "core/decode/YencKernels.h"

#include "core/decode/CpuFeatures.h"
#include "core/decode/YencDecoder.h"

namespace {

// The rules a character at a time from the cursor on. limit is the position
// where the strict budget runs out (n otherwise); partner says (strict rules)
// that the character at the cursor belongs to an escape read just before it.
int DecodeYencRest(const uint8_t* s, size_t n, size_t limit, uint8_t* out, CCursor& at,
                   bool* pending, bool strict, bool partner) {
    int result = 0;
    size_t i = at.m_nIn;
    size_t o = at.m_nOut;
    if (partner && (i >= n || EndsYencLine(s[i]))) {
        result |= YENC_LINE_ESCAPE_AT_END;
        limit = 0;  // nothing more is read
    } else if (partner) {
        out[o++] = UnescapeStrict(s[i++]);
    }
    while (i < n && i < limit) {
        const uint8_t c = s[i];
        if (EndsYencLine(c)) break;
        ++i;
        if (c == '=') {
            if (!strict) {
                *pending = true;
                continue;
            }
            // The escape takes the next character too, and both count.
            if (i >= n || EndsYencLine(s[i])) {
                result |= YENC_LINE_ESCAPE_AT_END;
                break;
            }
            out[o++] = UnescapeStrict(s[i++]);
            continue;
        }
        if (*pending) {
            *pending = false;
            out[o++] = UnescapeTolerant(c);
            continue;
        }
        out[o++] = static_cast<uint8_t>(c - 42);
    }
    if (strict && !(result & YENC_LINE_ESCAPE_AT_END) && i >= limit && i < n && !EndsYencLine(s[i]))
        result |= YENC_LINE_LEFT_OVER;
    at.m_nIn = i;
    at.m_nOut = o;
    return result;
}

}  // namespace

int DecodeYencScalar(const uint8_t* s, size_t n, uint8_t* out, CLineOut& res, bool* pending,
                     int lineLength, bool strict) {
    CCursor at;
    const int result =
        DecodeYencRest(s, n, BudgetLimit(n, lineLength, strict), out, at, pending, strict, false);
    res.m_nWritten = at.m_nOut;
    return result;
}

int FinishWithReference(const uint8_t* s, size_t n, size_t limit, uint8_t* out, CLineOut& res,
                        bool* pending, bool strict, CCursor at, uint32_t binary,
                        bool escapeCarried) {
    // A tolerant escape waiting at the start has been used by now, unless it
    // is still the carry.
    if (!strict) *pending = escapeCarried;
    res.m_nCounted = at.m_nOut;
    res.m_nBinary = binary;
    const int result =
        DecodeYencRest(s, n, limit, out, at, pending, strict, strict && escapeCarried);
    res.m_nWritten = at.m_nOut;
    return result;
}

namespace {

// Slowest first: the reference, then by instruction set.
constexpr CKernelEntry<YencLineKernel> kYencKernels[] = {
    {"scalar", DecodeYencScalar, AlwaysRuns},
#if defined(__SSE2__)
    {"sse2", DecodeYencSse2, AlwaysRuns},
#endif
#if defined(__x86_64__) || defined(__i386__)
    {"ssse3", DecodeYencSsse3, CpuRunsSsse3},
    {"avx512", DecodeYencAvx512, CpuRunsAvx512Vbmi2},
#endif
};

}  // namespace

constinit CKernelChooser<YencLineKernel> g_yencKernelChooser(kYencKernels);
namespace {
[[maybe_unused]] const bool g_bFastestChosen = g_yencKernelChooser.Force("auto");
}  // namespace

bool ForceYencKernel(std::string_view name) {
    return g_yencKernelChooser.Force(name);
}

std::string_view ActiveYencKernel() {
    return g_yencKernelChooser.ActiveName();
}

std::vector<std::string_view> AvailableYencKernels() {
    return g_yencKernelChooser.AvailableNames();
}
