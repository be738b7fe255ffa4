#pragma once
// The inner loop of the six-bit decoders: whole groups of four valid
// characters to three bytes. A plain table loop is the reference; on x86,
// vector loops do sixteen characters (SSSE3) or a whole line (AVX-512 VBMI)
// at a time. One chooser picks the fastest the processor runs; tests force
// each in turn.

#include <cstdint>
#include <string_view>
#include <vector>

// Decodes up to groups groups of four characters from s into out (three bytes
// each) and returns how many it decoded: all of them, or those before the
// first group that holds a character outside the alphabet. binary receives
// how many of the bytes written are binary (as CBufFile counts them). out must
// have room for 3 * groups + kKernelSlack bytes; the slack may be
// overwritten. s is never read beyond its 4 * groups characters.
using WholeGroupKernel = int (*)(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary);

inline constexpr int kKernelSlack = 64;

struct CSixBitKernels {
    std::string_view m_strName;
    WholeGroupKernel m_pUU;
    WholeGroupKernel m_pXX;
    WholeGroupKernel m_pBase64;
};

// The kernel set in use (the fastest available unless forced).
extern const CSixBitKernels* g_pSixBitKernels;
inline const CSixBitKernels& SixBitKernels() {
    return *g_pSixBitKernels;
}

// The names of the kernel sets this processor can run, "scalar" first.
std::vector<std::string_view> AvailableSixBitKernels();
// Uses the named kernel set ("auto" for the fastest available). Returns false
// and changes nothing for an unknown name or one this processor cannot run.
bool ForceSixBitKernels(std::string_view name);
