/*
 * Computes the yEnc CRC-32 through interchangeable kernels held in a CKernelChooser. The chooser
 * is constinit, so the byte-table kernel is active from constant initialisation on. A static
 * initialiser then forces "auto", which switches to the last entry whose test passes: ISA-L when
 * built, else zlib. Crc32Update always goes through the active kernel, Crc32Reference always
 * through the table, and combining is left to zlib.
 */
#include "core/decode/Crc32.h"

#include <zlib.h>

#include <array>

#include "core/decode/KernelChooser.h"

#ifdef QDX_HAVE_ISAL
#include <isa-l/crc.h>
#endif

namespace {

using Crc32Kernel = uint32_t (*)(uint32_t crc, const uint8_t* p, size_t n);

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t TableUpdate(uint32_t crc, const uint8_t* p, size_t n) {
    // The register is complemented on entry and exit, so results are finished CRCs that chain: crc
    // 0 over no bytes becomes ~0 and then 0 again.
    uint32_t c = ~crc;
    for (size_t i = 0; i < n; ++i) c = kCrcTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

uint32_t ZlibUpdate(uint32_t crc, const uint8_t* p, size_t n) {
    // zlib takes at most 4 GB per call on 32-bit uInt.
    while (n > 0) {
        // Chunks of at most 0x40000000 bytes keep the cast to uInt exact; 3 GiB takes three calls.
        const auto chunk = static_cast<uInt>(n > 0x40000000u ? 0x40000000u : n);
        crc = static_cast<uint32_t>(::crc32(crc, p, chunk));
        p += chunk;
        n -= chunk;
    }
    return crc;
}

#ifdef QDX_HAVE_ISAL
uint32_t IsalUpdate(uint32_t crc, const uint8_t* p, size_t n) {
    return crc32_gzip_refl(crc, p, n);
}
#endif

// Slowest first: the reference, then the libraries.
constexpr CKernelEntry<Crc32Kernel> kCrc32Kernels[] = {
    {"table", TableUpdate, AlwaysRuns},
    {"zlib", ZlibUpdate, AlwaysRuns},
#ifdef QDX_HAVE_ISAL
    {"isal", IsalUpdate, AlwaysRuns},
#endif
};

constinit CKernelChooser<Crc32Kernel> g_crc32KernelChooser(kCrc32Kernels);
// Runs during dynamic initialisation; until it has run, the table kernel serves any earlier
// caller.
[[maybe_unused]] const bool g_bFastestChosen = g_crc32KernelChooser.Force("auto");

}  // namespace

uint32_t Crc32Update(uint32_t crc, const void* data, size_t n) {
    if (n == 0) return crc;
    return g_crc32KernelChooser.Active()(crc, static_cast<const uint8_t*>(data), n);
}

uint32_t Crc32Reference(uint32_t crc, const void* data, size_t n) {
    return TableUpdate(crc, static_cast<const uint8_t*>(data), n);
}

uint32_t Crc32Combine(uint32_t crcA, uint32_t crcB, int64_t lengthB) {
    // An empty or negative-length B adds nothing, so crcA is already the answer.
    if (lengthB <= 0) return crcA;
    static_assert(sizeof(z_off_t) >= sizeof(int64_t), "64-bit lengths need a 64-bit z_off_t");
    return static_cast<uint32_t>(::crc32_combine(crcA, crcB, static_cast<z_off_t>(lengthB)));
}

std::vector<std::string_view> AvailableCrc32Kernels() {
    return g_crc32KernelChooser.AvailableNames();
}

bool ForceCrc32Kernel(std::string_view name) {
    return g_crc32KernelChooser.Force(name);
}

std::string_view ActiveCrc32Kernel() {
    return g_crc32KernelChooser.ActiveName();
}

bool HasIsalCrc32() {
#ifdef QDX_HAVE_ISAL
    return true;
#else
    return false;
#endif
}
