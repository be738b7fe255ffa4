// The UU line decoder, line by line as the driver hands the lines over:
// decoding, dry runs and raw copies.
//
// Input: one option byte (bit 0 raw, bit 1 dry run), then the lines.

#include <cstdint>

#include "FuzzSupport.h"
#include "core/decode/UUDecoder.h"
#include "core/io/BufFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t options = fuzz::TakeNumber(data, size, 1);
    auto output = fuzz::OpenDiscardingOutput();
    CBufFile* out = (options & 2) ? nullptr : output.get();
    int previous = 0;
    for (fuzz::CDriverLine& line : fuzz::CutDriverLines(data, size)) {
        (void)DecodeUULine(line.buffer.get(), out, previous, options & 1);
        previous = line.length;
    }
    output->Close();
    return 0;
}
