#pragma once
// CRC-32 of IEEE 802.3 (reflected, all-ones start, final complement), the
// checksum that yEnc carries. Values here are always the finished CRC (0 for
// no data), so a running CRC is continued by passing the previous result.
//
// Blocks go through ISA-L when the build found it (tens of GB/s), else zlib;
// a byte table is kept as the reference that the fast kernels are tested and
// measured against.

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class Crc32Kernel { kIsal, kZlib, kTable };

// Continues crc over n bytes with the chosen kernel.
uint32_t Crc32Update(uint32_t crc, const void* data, size_t n);

// The CRC of A followed by B, from the CRCs of A and B and the length of B.
uint32_t Crc32Combine(uint32_t crcA, uint32_t crcB, int64_t lengthB);

// The kernel Crc32Update uses now: ISA-L when built in, else zlib.
Crc32Kernel ActiveCrc32Kernel();
// Forces a kernel by name ("isal", "zlib", "table", or "auto" for the best
// one built in). Returns false, changing nothing, for an unknown name or for
// ISA-L when the build lacks it.
bool ForceCrc32Kernel(std::string_view name);
bool HasIsalCrc32();

// One kernel called directly, whichever is active (tests and benchmarks).
uint32_t Crc32UpdateWith(Crc32Kernel kernel, uint32_t crc, const void* data, size_t n);
