// The BNews line decoder, whose groups run across lines, with the byte
// count the part's header declares taken from the input.
//
// Input: one option byte (bit 0 raw), four bytes of expected size, then the
// lines.

#include <cstdint>

#include "FuzzSupport.h"
#include "core/decode/BNewsDecoder.h"
#include "core/io/BufFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t options = fuzz::TakeNumber(data, size, 1);
    const uint32_t expected = fuzz::TakeNumber(data, size, 4);
    auto output = fuzz::OpenDiscardingOutput();
    BNewsState state;
    ResetBNewsState(state);
    state.m_nExpected = static_cast<int32_t>(expected & 0x7FFFFFFF);
    for (fuzz::CDriverLine& line : fuzz::CutDriverLines(data, size)) {
        (void)DecodeBNewsLine(line.buffer.get(), output.get(), state, options & 1);
        if (state.m_nCollected < 0 || state.m_nCollected > BNewsState::kGroupChars)
            __builtin_trap();
    }
    output->Close();
    return 0;
}
