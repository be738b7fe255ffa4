// The encoded-line recognisers and the classifier over one line of any
// bytes, held in a buffer of exactly its length: none may read past it.
// The BinHex name reader gets the writable buffer the scanner gives it.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/scan/LineRecognisers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const int length = static_cast<int>(size);
    std::unique_ptr<char[]> line(new char[size]);
    if (size) std::memcpy(line.get(), data, size);

    (void)IsUULine(line.get(), length, false);
    (void)IsUULine(line.get(), length, true);
    (void)IsXXLine(line.get(), length);
    (void)IsBase64Line(line.get(), length);
    (void)IsBinHexLine(line.get(), length);
    (void)ClassifyDataLine(line.get(), length);
    const int prefix = IndentPrefixLength(line.get(), length);
    if (prefix < 0 || prefix > length) __builtin_trap();
    (void)LastNonSpace(line.get(), length);

    // The name reader: the collected text, zero-terminated, in a buffer of
    // the scanner's size, cut to the scanner's 256-byte name.
    const int n = std::min(length, 512);
    std::unique_ptr<char[]> name(new char[520]);
    if (n) std::memcpy(name.get(), data, static_cast<size_t>(n));
    name[n] = '\0';
    if (BinHexHeaderName(name.get(), n, 256) && std::strlen(name.get()) > 255) __builtin_trap();
    return 0;
}
