#pragma once
// The inner loop of the six-bit decoders: whole groups of four valid
// characters to three bytes. A plain table loop is the reference
// (SixBitKernels.cpp); on x86, vector loops do sixteen characters (SSSE3,
// SixBitKernelsSsse3.cpp) or a whole line (AVX-512 VBMI,
// SixBitKernelsAvx512.cpp) at a time. The kernel chooser runs the fastest
// the processor has; tests force each in turn.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/decode/KernelChooser.h"

// Decodes up to groups groups of four characters from s into out (three bytes
// each) and returns how many it decoded: all of them, or those before the
// first group that holds a character outside the alphabet. binary receives
// how many of the bytes written are binary (as CBufFile counts them). out must
// have room for 3 * groups + kKernelSlack bytes; the slack may be
// overwritten. s is never read beyond its 4 * groups characters.
using WholeGroupKernel = int (*)(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary);

inline constexpr int kKernelSlack = 64;

// One kernel of each alphabet, all for the same instruction set.
struct CSixBitKernels {
    WholeGroupKernel m_pUU;
    WholeGroupKernel m_pXX;
    WholeGroupKernel m_pBase64;
};

extern CKernelChooser<CSixBitKernels> g_sixBitKernelChooser;

// The kernel set in use (the fastest available unless forced).
inline const CSixBitKernels& SixBitKernels() {
    return g_sixBitKernelChooser.Active();
}

// The names of the kernel sets this processor can run, "scalar" first.
std::vector<std::string_view> AvailableSixBitKernels();
// Uses the named kernel set ("auto" for the fastest available). Returns false
// and changes nothing for an unknown name or one this processor cannot run.
bool ForceSixBitKernels(std::string_view name);
std::string_view ActiveSixBitKernels();

// The reference, one table lookup per character; the vector kernels hand it
// the stretch from the first group they cannot take.
int ScalarUUGroups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary);
int ScalarXXGroups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary);
int ScalarBase64Groups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary);

#if defined(__x86_64__) || defined(__i386__)
int Ssse3UUGroups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary);
int Ssse3XXGroups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary);
int Ssse3Base64Groups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary);

int Avx512UUGroups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary);
int Avx512XXGroups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary);
int Avx512Base64Groups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary);
#endif
