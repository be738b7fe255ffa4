#include "core/decode/YencDecoder.h"

#include <algorithm>
#include <array>

#include "core/decode/Crc32.h"
#include "core/io/BufFile.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The characters that end a plain run: the escape and the three line ends
// (NUL counts as the end of the line, as in a zero-terminated line).
constexpr std::array<bool, 256> MakeStops() {
    std::array<bool, 256> t{};
    t['='] = t['\r'] = t['\n'] = t[0] = true;
    return t;
}
constexpr std::array<bool, 256> kStops = MakeStops();

inline bool EndsLine(uint8_t c) {
    return c == '\n' || c == '\r' || c == 0;
}

// Writes src[i] - 42 to dst[i] up to the first stop character; returns the
// number of bytes written (the index of that stop, or n).
size_t RunScalar(const uint8_t* src, size_t n, uint8_t* dst) {
    for (size_t i = 0; i < n; ++i) {
        const uint8_t c = src[i];
        if (kStops[c]) return i;
        dst[i] = static_cast<uint8_t>(c - 42);
    }
    return n;
}

#if defined(__SSE2__)
// Sixteen characters at a time. The whole block is stored before its stop is
// looked at; dst always has room for n bytes, so the extra bytes past the
// stop land in room the caller overwrites or ignores.
size_t RunSse2(const uint8_t* src, size_t n, uint8_t* dst) {
    const __m128i eq = _mm_set1_epi8('=');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    const __m128i offset = _mm_set1_epi8(42);
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i stops =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, eq), _mm_cmpeq_epi8(v, cr)),
                         _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_sub_epi8(v, offset));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
        if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(mask));
    }
    return i + RunScalar(src + i, n - i, dst + i);
}
#endif

using RunKernel = size_t (*)(const uint8_t*, size_t, uint8_t*);

struct KernelEntry {
    std::string_view m_strName;
    RunKernel m_pRun;
};

constexpr KernelEntry kKernels[] = {
    {"scalar", RunScalar},
#if defined(__SSE2__)
    {"sse2", RunSse2},
#endif
};

const KernelEntry* g_pKernel = &kKernels[std::size(kKernels) - 1];

// A character that follows a tolerant "=" (possibly on the next line): one
// escape's worth of 64 is taken off when the value allows it.
inline uint8_t UnescapeTolerant(uint8_t c) {
    return static_cast<uint8_t>((c >= 0x40 ? c - 64 : c) - 42);
}

size_t DecodeTolerant(const uint8_t* s, size_t n, uint8_t* out, bool* pending) {
    const RunKernel run = g_pKernel->m_pRun;
    bool escape = *pending;
    size_t i = 0;
    size_t o = 0;
    while (i < n) {
        const uint8_t c = s[i];
        if (EndsLine(c)) break;
        if (c == '=') {
            escape = true;
            ++i;
            continue;
        }
        if (escape) {
            escape = false;
            out[o++] = UnescapeTolerant(c);
            ++i;
            continue;
        }
        const size_t k = run(s + i, n - i, out + o);
        i += k;
        o += k;
    }
    *pending = escape;
    return o;
}

int DecodeStrict(const uint8_t* s, size_t n, uint8_t* out, size_t* written, bool* pending,
                 int lineLength) {
    const RunKernel run = g_pKernel->m_pRun;
    int64_t budget = lineLength > 0 ? lineLength : static_cast<int64_t>(n);
    int result = 0;
    size_t i = 0;
    size_t o = 0;
    while (budget > 0 && i < n) {
        const uint8_t c = s[i];
        if (EndsLine(c)) break;
        if (c == '=') {
            // The escape takes the next character too, and both count.
            --budget;
            ++i;
            if (i >= n || EndsLine(s[i])) {
                result |= YENC_LINE_ESCAPE_AT_END;
                break;
            }
            --budget;
            out[o++] = static_cast<uint8_t>(s[i] - 64 - 42);
            ++i;
            continue;
        }
        if (*pending) {
            // Left by tolerant lines before: applies here as it would there.
            *pending = false;
            out[o++] = UnescapeTolerant(c);
            ++i;
            --budget;
            continue;
        }
        const size_t k = run(s + i, std::min<size_t>(n - i, static_cast<size_t>(budget)), out + o);
        i += k;
        o += k;
        budget -= static_cast<int64_t>(k);
    }
    if (budget <= 0 && i < n && !EndsLine(s[i])) result |= YENC_LINE_LEFT_OVER;
    *written = o;
    return result;
}

}  // namespace

void CYencState::ResetPartCrc() {
    m_nFileBefore = Crc32Combine(m_nFileBefore, m_nSegmentCrc, m_llSegmentBytes);
    m_nPartBefore = 0;
    m_nSegmentCrc = 0;
    m_llSegmentBytes = 0;
    m_llPartBytes = 0;
    m_bPendingEscape = false;
}

void CYencState::ResetFileCrc() {
    m_nPartBefore = Crc32Combine(m_nPartBefore, m_nSegmentCrc, m_llSegmentBytes);
    m_nFileBefore = 0;
    m_nSegmentCrc = 0;
    m_llSegmentBytes = 0;
    m_bPendingEscape = false;
}

uint32_t CYencState::PartCrc() const {
    return Crc32Combine(m_nPartBefore, m_nSegmentCrc, m_llSegmentBytes);
}

uint32_t CYencState::FileCrc() const {
    return Crc32Combine(m_nFileBefore, m_nSegmentCrc, m_llSegmentBytes);
}

void CYencState::AddDecoded(const uint8_t* data, size_t n) {
    if (n == 0) return;
    m_nSegmentCrc = Crc32Update(m_nSegmentCrc, data, n);
    m_llSegmentBytes += static_cast<int64_t>(n);
    m_llPartBytes += static_cast<int64_t>(n);
}

int DecodeYencChars(const char* line, size_t length, uint8_t* out, size_t* written,
                    bool* pendingEscape, int lineLength, bool strict) {
    const auto* s = reinterpret_cast<const uint8_t*>(line);
    if (strict) return DecodeStrict(s, length, out, written, pendingEscape, lineLength);
    *written = DecodeTolerant(s, length, out, pendingEscape);
    return 0;
}

int DecodeYencLine(const char* line, size_t length, CBufFile* output, CYencState* state,
                   int lineLength, bool raw, bool strict) {
    if (!line || !output || !state) return -1;
    if (raw) {
        output->Write(line, static_cast<unsigned>(length));
        output->Write("\r\n", 2);
    }
    auto& scratch = state->m_vecScratch;
    if (scratch.size() < length) scratch.resize(std::max<size_t>(length, 1024));
    size_t written = 0;
    const int result = DecodeYencChars(line, length, scratch.data(), &written,
                                       &state->m_bPendingEscape, lineLength, strict);
    if (!raw && written > 0) output->PutChars(scratch.data(), static_cast<unsigned>(written));
    state->AddDecoded(scratch.data(), written);
    return result;
}

bool ForceYencKernel(std::string_view name) {
    if (name == "auto") {
        g_pKernel = &kKernels[std::size(kKernels) - 1];
        return true;
    }
    for (const auto& k : kKernels) {
        if (k.m_strName == name) {
            g_pKernel = &k;
            return true;
        }
    }
    return false;
}

std::string_view ActiveYencKernel() {
    return g_pKernel->m_strName;
}
