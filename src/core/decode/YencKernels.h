#pragma once
// The yEnc line kernels: the rules a character at a time are the reference
// (YencKernels.cpp); vector forms run between escapes sixteen characters at
// a time (SSE2, YencKernelsSse2.cpp), squeeze escapes out without branches
// sixteen (SSSE3, YencKernelsSsse3.cpp) or sixty-four (AVX-512 VBMI2,
// YencKernelsAvx512.cpp) characters per step. All give the same results;
// the kernel chooser runs the fastest the processor has.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/decode/KernelChooser.h"

// What a line kernel reports besides its result bits: the bytes written,
// and for the first m_nCounted of them how many are binary bytes (the
// output file's counters); the rest are counted afterwards.
struct CLineOut {
    size_t m_nWritten = 0;
    size_t m_nCounted = 0;
    uint32_t m_nBinary = 0;
};

// Decodes the characters of one line into out (room for n bytes) as
// DecodeYencChars describes, and returns the YencLineResult bits.
using YencLineKernel = int (*)(const uint8_t* s, size_t n, uint8_t* out, CLineOut& res,
                               bool* pending, int lineLength, bool strict);

extern CKernelChooser<YencLineKernel> g_yencKernelChooser;

// "scalar", "sse2", "ssse3" and "avx512", and "auto" for the fastest this
// processor runs. Returns false for an unknown name or one this processor
// cannot run.
bool ForceYencKernel(std::string_view name);
std::string_view ActiveYencKernel();
// The names of the kernels this processor runs, "scalar" first.
std::vector<std::string_view> AvailableYencKernels();

// NUL counts as the end of the line, as in a zero-terminated line.
inline bool EndsYencLine(uint8_t c) {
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

// The position where the strict budget runs out: line= characters, or the
// whole line.
inline size_t BudgetLimit(size_t n, int lineLength, bool strict) {
    return strict && lineLength > 0 ? static_cast<size_t>(lineLength) : n;
}

// Where a kernel stands in its line: characters read, bytes written.
struct CCursor {
    size_t m_nIn = 0;
    size_t m_nOut = 0;
};

// The reference for the rest of the line after a block kernel stopped at
// the cursor, having written at.m_nOut bytes of which binary are binary. An
// escape carried out of the last block takes the character at the cursor as
// its partner (strict rules) or waits for the next character (tolerant).
int FinishWithReference(const uint8_t* s, size_t n, size_t limit, uint8_t* out, CLineOut& res,
                        bool* pending, bool strict, CCursor at, uint32_t binary,
                        bool escapeCarried);

int DecodeYencScalar(const uint8_t* s, size_t n, uint8_t* out, CLineOut& res, bool* pending,
                     int lineLength, bool strict);
#if defined(__SSE2__)
int DecodeYencSse2(const uint8_t* s, size_t n, uint8_t* out, CLineOut& res, bool* pending,
                   int lineLength, bool strict);
#endif
#if defined(__x86_64__) || defined(__i386__)
int DecodeYencSsse3(const uint8_t* s, size_t n, uint8_t* out, CLineOut& res, bool* pending,
                    int lineLength, bool strict);
int DecodeYencAvx512(const uint8_t* s, size_t n, uint8_t* out, CLineOut& res, bool* pending,
                     int lineLength, bool strict);
#endif
