#pragma once
// CRC-32 of IEEE 802.3 (reflected, all-ones start, final complement), the
// checksum that yEnc carries. Values here are always the finished CRC (0 for
// no data), so a running CRC is continued by passing the previous result.
//
// Three kernels, chosen as every kernel is (KernelChooser.h): "table", a byte
// table, the reference that the others are tested and measured against;
// "zlib"; and "isal", ISA-L (tens of GB/s), when the build found it.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Continues crc over n bytes with the active kernel.
uint32_t Crc32Update(uint32_t crc, const void* data, size_t n);
// Continues crc over n bytes with the byte table, whichever kernel is active.
uint32_t Crc32Reference(uint32_t crc, const void* data, size_t n);

// The CRC of A followed by B, from the CRCs of A and B and the length of B.
uint32_t Crc32Combine(uint32_t crcA, uint32_t crcB, int64_t lengthB);

// The names of the kernels built in, "table" first.
std::vector<std::string_view> AvailableCrc32Kernels();
// Uses the named kernel ("auto" for the fastest built in: ISA-L when there,
// else zlib). Returns false, changing nothing, for an unknown name or for
// ISA-L when the build lacks it.
bool ForceCrc32Kernel(std::string_view name);
std::string_view ActiveCrc32Kernel();
bool HasIsalCrc32();
