#include "core/decode/Crc32.h"

#include <zlib.h>

#include <array>

#ifdef QDX_HAVE_ISAL
#include <isa-l/crc.h>
#endif

namespace {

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
    uint32_t c = ~crc;
    for (size_t i = 0; i < n; ++i) c = kCrcTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

uint32_t ZlibUpdate(uint32_t crc, const uint8_t* p, size_t n) {
    // zlib takes at most 4 GB per call on 32-bit uInt.
    while (n > 0) {
        const auto chunk = static_cast<uInt>(n > 0x40000000u ? 0x40000000u : n);
        crc = static_cast<uint32_t>(::crc32(crc, p, chunk));
        p += chunk;
        n -= chunk;
    }
    return crc;
}

#ifdef QDX_HAVE_ISAL
constexpr Crc32Kernel kBestKernel = Crc32Kernel::kIsal;
#else
constexpr Crc32Kernel kBestKernel = Crc32Kernel::kZlib;
#endif

Crc32Kernel g_kernel = kBestKernel;

}  // namespace

uint32_t Crc32UpdateWith(Crc32Kernel kernel, uint32_t crc, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    switch (kernel) {
#ifdef QDX_HAVE_ISAL
        case Crc32Kernel::kIsal:
            return crc32_gzip_refl(crc, p, n);
#else
        case Crc32Kernel::kIsal:
            return ZlibUpdate(crc, p, n);
#endif
        case Crc32Kernel::kZlib:
            return ZlibUpdate(crc, p, n);
        case Crc32Kernel::kTable:
            break;
    }
    return TableUpdate(crc, p, n);
}

uint32_t Crc32Update(uint32_t crc, const void* data, size_t n) {
    if (n == 0) return crc;
#ifdef QDX_HAVE_ISAL
    if (g_kernel == Crc32Kernel::kIsal)
        return crc32_gzip_refl(crc, static_cast<const uint8_t*>(data), n);
#endif
    return Crc32UpdateWith(g_kernel, crc, data, n);
}

uint32_t Crc32Combine(uint32_t crcA, uint32_t crcB, int64_t lengthB) {
    if (lengthB <= 0) return crcA;
    static_assert(sizeof(z_off_t) >= sizeof(int64_t), "64-bit lengths need a 64-bit z_off_t");
    return static_cast<uint32_t>(::crc32_combine(crcA, crcB, static_cast<z_off_t>(lengthB)));
}

Crc32Kernel ActiveCrc32Kernel() {
    return g_kernel;
}

bool HasIsalCrc32() {
#ifdef QDX_HAVE_ISAL
    return true;
#else
    return false;
#endif
}

bool ForceCrc32Kernel(std::string_view name) {
    if (name == "auto") {
        g_kernel = kBestKernel;
    } else if (name == "isal") {
        if (!HasIsalCrc32()) return false;
        g_kernel = Crc32Kernel::kIsal;
    } else if (name == "zlib") {
        g_kernel = Crc32Kernel::kZlib;
    } else if (name == "table") {
        g_kernel = Crc32Kernel::kTable;
    } else {
        return false;
    }
    return true;
}
