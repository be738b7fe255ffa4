// Quoted-printable: the line decoder alone, and the driver's line handling
// of quoted-printable and plain-text parts from header to end.
//
// Input: one option byte (bit 0 line-end conversion, bit 1 UTF-7 text,
// bit 2 MimeText), then the lines.

#include <cstdint>

#include "FuzzSupport.h"
#include "core/decode/QuotedPrintable.h"
#include "core/extract/TextLines.h"
#include "core/io/BufFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint32_t options = fuzz::TakeNumber(data, size, 1);
    CExtractOptions text;
    text.bEOLConversion = options & 1;
    text.bMimeText = options & 4;
    auto output = fuzz::OpenDiscardingOutput();
    std::vector<fuzz::CDriverLine> lines = fuzz::CutDriverLines(data, size);
    EDecodeState qpState = EDecodeState::SeekingData;
    EDecodeState textState = EDecodeState::SeekingData;
    for (size_t i = 0; i < lines.size(); ++i) {
        const fuzz::CDriverLine& line = lines[i];
        const bool last = i + 1 == lines.size();
        int written = -1;
        (void)DecodeQPLine(line.buffer.get(), line.length, output.get(), text.bEOLConversion,
                           &written);
        if (written < 0 || written > 2 * line.length + 2) __builtin_trap();
        (void)DecodeQPLine(line.buffer.get(), -1, output.get(), !text.bEOLConversion);
        (void)HandleQPLine(qpState, line.buffer.get(), line.length, last, text, output.get());
        (void)HandlePlainTextLine(textState, line.buffer.get(), line.length, last, options & 2,
                                  text, output.get());
    }
    output->Close();
    return 0;
}
