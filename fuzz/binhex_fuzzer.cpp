// The BinHex decoder over collected characters: the six-bit layer, the run
// length expansion, the header and the fork CRCs, fork lengths up to 4 GB.
// The bytes it yields are counted and must stay within what the characters
// can expand to.

#include <cstdint>
#include <string>

#include "core/decode/BinHexDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string chars(reinterpret_cast<const char*>(data), size);
    if (chars.empty() || chars[0] != ':') chars.insert(chars.begin(), ':');
    uint64_t bytes = 0;
    CBinHexHeader header;
    const int result = DecodeBinHexText(
        chars, [&bytes](const uint8_t*, size_t n) { bytes += n; }, &header);
    if (result < BINHEX_BAD_FORK_CRC || result > BINHEX_WROTE_RESOURCE_FORK) __builtin_trap();
    // Three bytes per four characters, each run of three bytes at most 255.
    if (bytes > static_cast<uint64_t>(chars.size()) * 64 + 256) __builtin_trap();
    if (header.m_strName.size() > 63) __builtin_trap();
    return 0;
}
