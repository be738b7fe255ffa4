// The yEnc line decoder under both rule sets, with any declared line
// length, and every kernel this processor runs checked against the scalar
// reference on the same characters.
//
// Input: one option byte (bit 0 strict, bit 1 raw), four bytes of declared
// line length (any int, as "line=" may say anything), then the lines.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "FuzzSupport.h"
#include "core/decode/YencDecoder.h"
#include "core/decode/YencKernels.h"
#include "core/io/BufFile.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t options = fuzz::TakeNumber(data, size, 1);
    const int lineLength = static_cast<int>(fuzz::TakeNumber(data, size, 4));
    const bool strict = options & 1;
    const bool raw = options & 2;

    auto output = fuzz::OpenDiscardingOutput();
    CYencState state;
    std::vector<fuzz::CDriverLine> lines = fuzz::CutDriverLines(data, size);
    for (fuzz::CDriverLine& line : lines) {
        if (line.hasLineFeed) line.buffer[--line.length] = '\0';
        const size_t n = static_cast<size_t>(line.length);
        Check(DecodeYencLine(line.buffer.get(), n, output.get(), &state, lineLength, raw, strict) >=
              0);

        // Every kernel gives the reference's bytes, results and escape state.
        std::unique_ptr<uint8_t[]> reference(new uint8_t[n + 1]);
        std::unique_ptr<uint8_t[]> other(new uint8_t[n + 1]);
        ForceYencKernel("scalar");
        size_t refWritten = 0;
        bool refEscape = options & 4;
        uint32_t refBinary = 0;
        const int refResult = DecodeYencChars(line.buffer.get(), n, reference.get(), &refWritten,
                                              &refEscape, lineLength, strict, &refBinary);
        Check(refWritten <= n);
        for (std::string_view kernel : AvailableYencKernels()) {
            if (kernel == "scalar") continue;
            Check(ForceYencKernel(kernel));
            size_t written = 0;
            bool escape = options & 4;
            uint32_t binary = 0;
            const int result = DecodeYencChars(line.buffer.get(), n, other.get(), &written, &escape,
                                               lineLength, strict, &binary);
            Check(result == refResult && written == refWritten && escape == refEscape &&
                  binary == refBinary);
            Check(std::memcmp(reference.get(), other.get(), written) == 0);
        }
        ForceYencKernel("auto");
    }
    (void)state.PartCrc();
    (void)state.FileCrc();
    output->Close();
    return 0;
}
