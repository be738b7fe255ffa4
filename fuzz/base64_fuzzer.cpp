// The Base64 line decoder of MIME bodies, its lines without their line feed
// as the driver hands them over, with a boundary taken from the input.
//
// Input: one option byte (bit 0 raw), the first line is the boundary, the
// rest are data lines.

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/decode/Base64Decoder.h"
#include "core/io/BufFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t options = fuzz::TakeNumber(data, size, 1);
    auto output = fuzz::OpenDiscardingOutput();
    std::string boundary;
    bool first = true;
    for (fuzz::CDriverLine& line : fuzz::CutDriverLines(data, size)) {
        if (line.hasLineFeed) line.buffer[--line.length] = '\0';
        if (first) {
            boundary.assign(line.buffer.get(), static_cast<size_t>(line.length));
            first = false;
            continue;
        }
        const int result = DecodeBase64Line(output.get(), line.buffer.get(), boundary, options & 1);
        if (result > 0 || result < -4) __builtin_trap();
    }
    output->Close();
    return 0;
}
