// The UTF-7 line decoder of plain-text parts.

#include <cstdint>

#include "FuzzSupport.h"
#include "core/decode/QuotedPrintable.h"
#include "core/io/BufFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto output = fuzz::OpenDiscardingOutput();
    for (const fuzz::CDriverLine& line : fuzz::CutDriverLines(data, size)) {
        // Starting at -1 makes the check below trap when the decoder never reports a count; a
        // count it does report must lie between zero and the line's length plus two.
        int written = -1;
        (void)DecodeUtf7Line(line.buffer.get(), line.length, output.get(), &written);
        if (written < 0 || written > line.length + 2) __builtin_trap();
        (void)DecodeUtf7Line(line.buffer.get(), -1, output.get());
    }
    output->Close();
    return 0;
}
