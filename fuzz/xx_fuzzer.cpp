// The XX line decoder, line by line as the driver hands the lines over.
//
// Input: one option byte (bit 0 raw), then the lines.

#include <cstdint>

#include "FuzzSupport.h"
#include "core/decode/XXDecoder.h"
#include "core/io/BufFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t options = fuzz::TakeNumber(data, size, 1);
    auto output = fuzz::OpenDiscardingOutput();
    for (fuzz::CDriverLine& line : fuzz::CutDriverLines(data, size))
        (void)DecodeXXLine(line.buffer.get(), output.get(), options & 1);
    output->Close();
    return 0;
}
