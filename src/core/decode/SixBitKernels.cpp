/*
 * Provides the scalar whole-group kernels of the three alphabets and the chooser that picks one
 * kernel set for all six-bit decoders. ScalarGroups looks up four characters, packs their 24 bits
 * into three bytes and stops at the first group that holds an invalid value. The vector kernels
 * hand their leftover groups to these scalar ones. The chooser is forced to "auto" during static
 * initialisation, and the last three functions list, force and name the set in use.
 */
#include "core/decode/SixBitKernels.h"

#include "core/decode/CpuFeatures.h"
#include "core/decode/SixBitTables.h"
#include "core/io/BufFile.h"

namespace {

template <const SixBitTable& kTable>
int ScalarGroups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary) {
    uint32_t count = 0;
    int g = 0;
    for (; g < groups; ++g, s += 4, out += 3) {
        const uint32_t a = kTable[s[0]];
        const uint32_t b = kTable[s[1]];
        const uint32_t c = kTable[s[2]];
        const uint32_t d = kTable[s[3]];
        // Every invalid character maps to kInvalidSixBit (127), so one OR of the four values tests
        // them all at once. The group is then left unwritten, and g counts only the whole valid
        // groups.
        if ((a | b | c | d) > 63) break;
        const uint32_t bits = (a << 18) | (b << 12) | (c << 6) | d;
        out[0] = static_cast<uint8_t>(bits >> 16);
        out[1] = static_cast<uint8_t>(bits >> 8);
        out[2] = static_cast<uint8_t>(bits);
        count += CBufFile::IsBinaryByte(out[0]) + CBufFile::IsBinaryByte(out[1]) +
                 CBufFile::IsBinaryByte(out[2]);
    }
    // The count is added to binary rather than assigned, so a vector kernel that falls back here
    // keeps the bytes it has already counted.
    binary += count;
    return g;
}

// Slowest first: the reference, then by instruction set.
constexpr CKernelEntry<CSixBitKernels> kSixBitKernels[] = {
    {"scalar", {ScalarUUGroups, ScalarXXGroups, ScalarBase64Groups}, AlwaysRuns},
#if defined(__x86_64__) || defined(__i386__)
    {"ssse3", {Ssse3UUGroups, Ssse3XXGroups, Ssse3Base64Groups}, CpuRunsSsse3},
    {"avx512vbmi", {Avx512UUGroups, Avx512XXGroups, Avx512Base64Groups}, CpuRunsAvx512Vbmi},
#endif
};

}  // namespace

int ScalarUUGroups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary) {
    return ScalarGroups<kUUTable>(s, groups, out, binary);
}

int ScalarXXGroups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary) {
    return ScalarGroups<kXXTable>(s, groups, out, binary);
}

int ScalarBase64Groups(const uint8_t* s, int groups, uint8_t* out, uint32_t& binary) {
    return ScalarGroups<kBase64Table>(s, groups, out, binary);
}

constinit CKernelChooser<CSixBitKernels> g_sixBitKernelChooser(kSixBitKernels);
namespace {
[[maybe_unused]] const bool g_bFastestChosen = g_sixBitKernelChooser.Force("auto");
}  // namespace

std::vector<std::string_view> AvailableSixBitKernels() {
    return g_sixBitKernelChooser.AvailableNames();
}

bool ForceSixBitKernels(std::string_view name) {
    return g_sixBitKernelChooser.Force(name);
}

std::string_view ActiveSixBitKernels() {
    return g_sixBitKernelChooser.ActiveName();
}
