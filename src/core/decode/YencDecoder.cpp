#include "core/decode/YencDecoder.h"

#include <algorithm>
#include <array>

#include "core/decode/Crc32.h"
#include "core/io/BufFile.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

constexpr size_t kCrcBlock = 16384;

// NUL counts as the end of the line, as in a zero-terminated line.
inline bool EndsLine(uint8_t c) {
    return c == '\n' || c == '\r' || c == 0;
}

// A character that follows a tolerant "=" (possibly on the line before):
// one escape's worth of 64 is taken off when the value allows it.
inline uint8_t UnescapeTolerant(uint8_t c) {
    return static_cast<uint8_t>((c >= 0x40 ? c - 64 : c) - 42);
}

inline uint8_t UnescapeStrict(uint8_t c) {
    return static_cast<uint8_t>(c - 64 - 42);
}

// What a line decoder reports besides its result bits: the bytes written,
// and for the first m_nCounted of them how many are binary bytes (the
// output file's counters); the rest are counted afterwards.
struct CLineOut {
    size_t m_nWritten = 0;
    size_t m_nCounted = 0;
    uint32_t m_nBinary = 0;
};

// Where a decoder stands in its line: characters read, bytes written.
struct CCursor {
    size_t m_nIn = 0;
    size_t m_nOut = 0;
};

// The reference: the rules a character at a time, from the cursor on.
// limit is the position where the strict budget runs out (n otherwise);
// partner says (strict rules) that the character at the cursor belongs to an
// escape read just before it.
int DecodeRest(const uint8_t* s, size_t n, size_t limit, uint8_t* out, CCursor& at, bool* pending,
               bool strict, bool partner) {
    int result = 0;
    size_t i = at.m_nIn;
    size_t o = at.m_nOut;
    if (partner && (i >= n || EndsLine(s[i]))) {
        result |= YENC_LINE_ESCAPE_AT_END;
        limit = 0;  // nothing more is read
    } else if (partner) {
        out[o++] = UnescapeStrict(s[i++]);
    }
    while (i < n && i < limit) {
        const uint8_t c = s[i];
        if (EndsLine(c)) break;
        ++i;
        if (c == '=') {
            if (!strict) {
                *pending = true;
                continue;
            }
            // The escape takes the next character too, and both count.
            if (i >= n || EndsLine(s[i])) {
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
    if (strict && !(result & YENC_LINE_ESCAPE_AT_END) && i >= limit && i < n && !EndsLine(s[i]))
        result |= YENC_LINE_LEFT_OVER;
    at.m_nIn = i;
    at.m_nOut = o;
    return result;
}

// The position where the strict budget runs out: line= characters, or the
// whole line.
size_t BudgetLimit(size_t n, int lineLength, bool strict) {
    return strict && lineLength > 0 ? static_cast<size_t>(lineLength) : n;
}

int DecodeScalar(const uint8_t* s, size_t n, uint8_t* out, CLineOut& res, bool* pending,
                 int lineLength, bool strict) {
    CCursor at;
    const int result =
        DecodeRest(s, n, BudgetLimit(n, lineLength, strict), out, at, pending, strict, false);
    res.m_nWritten = at.m_nOut;
    return result;
}

#if defined(__SSE2__)
// Sixteen characters at a time up to the next stop ("=", CR, LF, NUL, or
// the end of the strict budget); each block is stored before its stop is
// looked at, which is safe because the output never runs ahead of the input
// (out has room for n bytes). Escapes are handled in line and the scan goes
// on after them.
int DecodeSse2(const uint8_t* s, size_t n, uint8_t* out, CLineOut& res, bool* pending,
               int lineLength, bool strict) {
    // A tolerant escape waiting from the line before is rare: the reference
    // handles that line.
    if (*pending) return DecodeScalar(s, n, out, res, pending, lineLength, strict);
    // Strict rules read characters only while the budget lasts: up to the
    // position lineLength (an escape there still takes its partner).
    const size_t limit =
        strict && lineLength > 0 ? std::min(n, static_cast<size_t>(lineLength)) : n;
    const __m128i eq = _mm_set1_epi8('=');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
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
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, eq), _mm_cmpeq_epi8(v, cr)),
                             _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, zero)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), _mm_sub_epi8(v, offset));
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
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
            while (i < limit && s[i] != '=' && !EndsLine(s[i]))
                out[o++] = static_cast<uint8_t>(s[i++] - 42);
        if (i >= limit || s[i] != '=') break;
        ++i;
        if (strict) {
            if (i >= n || EndsLine(s[i])) {
                result |= YENC_LINE_ESCAPE_AT_END;
                break;
            }
            out[o++] = UnescapeStrict(s[i++]);
        } else {
            while (i < n && s[i] == '=') ++i;
            if (i >= n || EndsLine(s[i])) {
                *pending = true;
                break;
            }
            out[o++] = UnescapeTolerant(s[i++]);
        }
    }
    if (strict && lineLength > 0 && i >= static_cast<size_t>(lineLength) && i < n &&
        !EndsLine(s[i]))
        result |= YENC_LINE_LEFT_OVER;
    res.m_nWritten = o;
    return result;
}
#endif

#if defined(__x86_64__) || defined(__i386__)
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

// Sixteen characters per step without a branch on the escapes: the escaped
// characters lose 64 (tolerant rules: only from 0x40 up), every character
// loses 42, and the "=" bytes are squeezed out with pshufb. An escape in the
// last position carries into the next block. Blocks with a line end, an
// escaped "=", or past the strict budget, and the last partial block, go to
// the reference.
__attribute__((target("ssse3"))) int DecodeSsse3(const uint8_t* s, size_t n, uint8_t* out,
                                                 CLineOut& res, bool* pending, int lineLength,
                                                 bool strict) {
    if (strict && *pending) return DecodeScalar(s, n, out, res, pending, lineLength, strict);
    const size_t limit = BudgetLimit(n, lineLength, strict);
    const size_t blocksEnd = std::min(n, limit);
    const __m128i eq = _mm_set1_epi8('=');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    const __m128i offset = _mm_set1_epi8(42);
    const __m128i escapeOffset = _mm_set1_epi8(64);
    const __m128i low = _mm_set1_epi8(0x40);
    const __m128i one = _mm_set1_epi8(1);
    const __m128i five = _mm_set1_epi8(5);
    unsigned carry = *pending ? 1 : 0;
    uint32_t binary = 0;
    size_t i = 0;
    size_t o = 0;
    while (i + 16 <= blocksEnd) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i eqv = _mm_cmpeq_epi8(v, eq);
        const __m128i ends = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, zero));
        const auto eqm = static_cast<unsigned>(_mm_movemask_epi8(eqv));
        const unsigned escaped = ((eqm << 1) | carry) & 0xFFFF;
        if ((static_cast<unsigned>(_mm_movemask_epi8(ends)) | (eqm & escaped)) != 0) break;
        __m128i minus =
            _mm_and_si128(_mm_or_si128(_mm_slli_si128(eqv, 1), _mm_cvtsi32_si128(carry ? 0xFF : 0)),
                          escapeOffset);
        if (!strict) minus = _mm_and_si128(minus, _mm_cmpeq_epi8(_mm_max_epu8(v, low), v));
        const __m128i values = _mm_sub_epi8(_mm_sub_epi8(v, offset), minus);
        const unsigned dropLow = eqm & 0xFF;
        const unsigned dropHigh = eqm >> 8;
        // Binary bytes among those kept: 0x80 and up, and 0x01 to 0x06.
        const __m128i less = _mm_sub_epi8(values, one);
        const unsigned binaryLanes =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                _mm_cmplt_epi8(values, zero), _mm_cmpeq_epi8(_mm_min_epu8(less, five), less)))) &
            ~eqm;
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
    CCursor at{i, o};
    // A tolerant escape waiting at the start has been used by now, unless it
    // is still the carry.
    if (!strict) *pending = carry != 0;
    res.m_nCounted = o;
    res.m_nBinary = binary;
    const int result = DecodeRest(s, n, limit, out, at, pending, strict, strict && carry != 0);
    res.m_nWritten = at.m_nOut;
    return result;
}

// Sixty-four characters per step: the same arithmetic as above on mask
// registers, the "=" bytes squeezed out with vpcompressb, and the last
// partial block read and written with masks, so that no character of a
// normal line goes through the reference.
__attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi2,popcnt"))) int DecodeAvx512(
    const uint8_t* s, size_t n, uint8_t* out, CLineOut& res, bool* pending, int lineLength,
    bool strict) {
    if (strict && *pending) return DecodeScalar(s, n, out, res, pending, lineLength, strict);
    const size_t limit = BudgetLimit(n, lineLength, strict);
    const size_t blocksEnd = std::min(n, limit);
    const __m512i eq = _mm512_set1_epi8('=');
    const __m512i cr = _mm512_set1_epi8('\r');
    const __m512i lf = _mm512_set1_epi8('\n');
    const __m512i zero = _mm512_setzero_si512();
    const __m512i offset = _mm512_set1_epi8(42);
    const __m512i escapeOffset = _mm512_set1_epi8(64);
    const __m512i low = _mm512_set1_epi8(0x40);
    const __m512i one = _mm512_set1_epi8(1);
    const __m512i five = _mm512_set1_epi8(5);
    const __m512i high = _mm512_set1_epi8(static_cast<char>(0x80));
    uint64_t carry = *pending ? 1 : 0;
    uint32_t binary = 0;
    size_t i = 0;
    size_t o = 0;
    while (i < blocksEnd) {
        const size_t count = std::min<size_t>(64, blocksEnd - i);
        const __mmask64 valid = _bzhi_u64(~0ULL, static_cast<unsigned>(count));
        const __m512i v = _mm512_maskz_loadu_epi8(valid, s + i);
        const __mmask64 eqm = _mm512_mask_cmpeq_epi8_mask(valid, v, eq);
        const __mmask64 ends = _mm512_mask_cmpeq_epi8_mask(valid, v, cr) |
                               _mm512_mask_cmpeq_epi8_mask(valid, v, lf) |
                               _mm512_mask_cmpeq_epi8_mask(valid, v, zero);
        __mmask64 escaped = ((eqm << 1) | carry) & valid;
        if ((ends | (eqm & escaped)) != 0) break;
        if (!strict) escaped &= _mm512_cmpge_epu8_mask(v, low);
        const __m512i values = _mm512_mask_sub_epi8(_mm512_sub_epi8(v, offset), escaped,
                                                    _mm512_sub_epi8(v, offset), escapeOffset);
        const __mmask64 keep = valid & ~eqm;
        const auto kept = static_cast<size_t>(_mm_popcnt_u64(keep));
        // Binary bytes among those kept: 0x80 and up, and 0x01 to 0x06.
        const __mmask64 binaryLanes =
            _mm512_mask_cmpge_epu8_mask(keep, values, high) |
            _mm512_mask_cmple_epu8_mask(keep, _mm512_sub_epi8(values, one), five);
        binary += static_cast<uint32_t>(_mm_popcnt_u64(binaryLanes));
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
    CCursor at{i, o};
    if (!strict) *pending = carry != 0;
    res.m_nCounted = o;
    res.m_nBinary = binary;
    const int result = DecodeRest(s, n, limit, out, at, pending, strict, strict && carry != 0);
    res.m_nWritten = at.m_nOut;
    return result;
}

bool HasAvx512Vbmi2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi2") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
}

bool HasSsse3() {
    __builtin_cpu_init();  // may run before the constructors that set it up
    return __builtin_cpu_supports("ssse3");
}
#endif

using LineKernel = int (*)(const uint8_t*, size_t, uint8_t*, CLineOut&, bool*, int, bool);

struct KernelEntry {
    std::string_view m_strName;
    LineKernel m_pDecode;
    bool (*m_pAvailable)();
};

bool Always() {
    return true;
}

// In order of preference, the best last.
constexpr KernelEntry kKernels[] = {
    {"scalar", DecodeScalar, Always},
#if defined(__SSE2__)
    {"sse2", DecodeSse2, Always},
#endif
#if defined(__x86_64__) || defined(__i386__)
    {"ssse3", DecodeSsse3, HasSsse3},
    {"avx512", DecodeAvx512, HasAvx512Vbmi2},
#endif
};

const KernelEntry* BestKernel() {
    for (size_t k = std::size(kKernels); k-- > 0;)
        if (kKernels[k].m_pAvailable()) return &kKernels[k];
    return &kKernels[0];
}

const KernelEntry* g_pKernel = BestKernel();

}  // namespace

CYencState::CYencState() : m_vecBlock(kCrcBlock) {}

void CYencState::FlushBlock() const {
    if (m_nBlockUsed == 0) return;
    m_nSegmentCrc = Crc32Update(m_nSegmentCrc, m_vecBlock.data(), m_nBlockUsed);
    m_llSegmentBytes += static_cast<int64_t>(m_nBlockUsed);
    m_nBlockUsed = 0;
}

void CYencState::ResetPartCrc() {
    FlushBlock();
    m_nFileBefore = Crc32Combine(m_nFileBefore, m_nSegmentCrc, m_llSegmentBytes);
    m_nPartBefore = 0;
    m_nSegmentCrc = 0;
    m_llSegmentBytes = 0;
    m_llPartBytes = 0;
    m_bPendingEscape = false;
}

void CYencState::ResetFileCrc() {
    FlushBlock();
    m_nPartBefore = Crc32Combine(m_nPartBefore, m_nSegmentCrc, m_llSegmentBytes);
    m_nFileBefore = 0;
    m_nSegmentCrc = 0;
    m_llSegmentBytes = 0;
    m_bPendingEscape = false;
}

void CYencState::DiscardPart() {
    // The segment holds the bytes since the part began (or since the file
    // CRC was reset within it, the earlier ones never reached the file
    // CRC): without it the file CRC is what it was before the part.
    m_nBlockUsed = 0;
    m_nSegmentCrc = 0;
    m_llSegmentBytes = 0;
    m_nPartBefore = 0;
    m_llPartBytes = 0;
    m_bPendingEscape = false;
}

uint32_t CYencState::PartCrc() const {
    FlushBlock();
    return Crc32Combine(m_nPartBefore, m_nSegmentCrc, m_llSegmentBytes);
}

uint32_t CYencState::FileCrc() const {
    FlushBlock();
    return Crc32Combine(m_nFileBefore, m_nSegmentCrc, m_llSegmentBytes);
}

uint8_t* CYencState::DecodeRoom(size_t n) {
    if (m_nBlockUsed + n > m_vecBlock.size()) {
        FlushBlock();
        if (n > m_vecBlock.size()) m_vecBlock.resize(n);
    }
    return m_vecBlock.data() + m_nBlockUsed;
}

void CYencState::Commit(size_t n) {
    m_nBlockUsed += n;
    m_llPartBytes += static_cast<int64_t>(n);
}

void CYencState::AddDecoded(const uint8_t* data, size_t n) {
    if (n > kCrcBlock) {
        FlushBlock();
        m_nSegmentCrc = Crc32Update(m_nSegmentCrc, data, n);
        m_llSegmentBytes += static_cast<int64_t>(n);
        m_llPartBytes += static_cast<int64_t>(n);
        return;
    }
    std::copy(data, data + n, DecodeRoom(n));
    Commit(n);
}

int DecodeYencChars(const char* line, size_t length, uint8_t* out, size_t* written,
                    bool* pendingEscape, int lineLength, bool strict, uint32_t* binaryBytes) {
    CLineOut res;
    const int result = g_pKernel->m_pDecode(reinterpret_cast<const uint8_t*>(line), length, out,
                                            res, pendingEscape, lineLength, strict);
    *written = res.m_nWritten;
    if (binaryBytes)
        *binaryBytes = res.m_nBinary + CBufFile::CountBinaryBytes(out + res.m_nCounted,
                                                                  res.m_nWritten - res.m_nCounted);
    return result;
}

int DecodeYencLine(const char* line, size_t length, CBufFile* output, CYencState* state,
                   int lineLength, bool raw, bool strict) {
    if (!line || !output || !state) return -1;
    if (raw) {
        output->Write(line, static_cast<unsigned>(length));
        output->Write("\r\n", 2);
    }
    uint8_t* room = state->DecodeRoom(length);
    size_t written = 0;
    uint32_t binary = 0;
    const int result = DecodeYencChars(line, length, room, &written, &state->m_bPendingEscape,
                                       lineLength, strict, raw ? nullptr : &binary);
    if (!raw && written > 0) output->PutChars(room, static_cast<unsigned>(written), binary);
    state->Commit(written);
    return result;
}

bool ForceYencKernel(std::string_view name) {
    if (name == "auto") {
        g_pKernel = BestKernel();
        return true;
    }
    for (const auto& k : kKernels) {
        if (k.m_strName == name && k.m_pAvailable()) {
            g_pKernel = &k;
            return true;
        }
    }
    return false;
}

std::string_view ActiveYencKernel() {
    return g_pKernel->m_strName;
}
