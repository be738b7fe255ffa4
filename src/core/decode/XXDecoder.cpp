#include "core/decode/XXDecoder.h"

#include <cstring>

#include "core/decode/DecodedBytes.h"
#include "core/decode/SixBitGroups.h"
#include "core/io/BufFile.h"

namespace {

constexpr int kFullLineBytes = 45;
constexpr int kJoinedLineLength = 120;

}  // namespace

int DecodeXXLine(char* line, CBufFile* output, bool raw) {
    if (!line) return 0;
    int n = static_cast<int>(std::strlen(line));
    if (raw) {
        if (output && n > 0) output->Write(line, static_cast<unsigned>(n));
        return 0;
    }
    if (n > 0 && line[n - 1] == '\n') --n;
    const auto* s = reinterpret_cast<const uint8_t*>(line);

    bool invalid = false;
    int announced = kXXTable[s[0]];
    if (announced == kInvalidSixBit) {
        invalid = true;
        announced = n / 4 * 3;
    }
    // A length of 0 (the "+" line before "end") decodes nothing but is
    // checked like any other line.
    const int dataLength = announced * 4 / 3;
    const bool isShort = dataLength > n;
    const int bytes = isShort ? n / 4 * 3 : announced;
    // Only full lines are said to be long: the last, shorter line of a file
    // often carries padding or a checksum.
    int excess = (n > ((dataLength + 3) & ~3) + 1 && bytes == kFullLineBytes) ? 1 : 0;

    CDecodedBytes out(output);
    const int afterGroups = DecodeSixBitGroups<GroupRules::XX>(s, n, 1, bytes, kXXTable,
                                                               SixBitKernels().m_pXX, out, invalid);

    // A checksum is the sum of all characters but the last or of the bytes;
    // it takes away one count of excess on any line.
    const int zPos = ChecksumPosition(s, n, afterGroups);
    const int z = zPos < n ? s[zPos] : -1;
    if (z >= 0) {
        const unsigned value = kXXTable[z];
        if (value == SumSixBitValues(s, 1, n - 1, kXXTable) || value == out.Sum64()) --excess;
    }
    out.Flush();

    int flags = 0;
    // "h" announces a full line: a line end was lost and the rest is a line too.
    if (z == 'h' && n > kJoinedLineLength) {
        --excess;
        flags = DecodeXXLine(line + zPos, output, false);
    }

    if (invalid) flags |= LINE_INVALID;
    if (isShort) flags |= LINE_SHORT;
    if (excess != 0) flags |= LINE_LONG;
    return flags;
}
