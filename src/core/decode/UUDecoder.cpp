#include "core/decode/UUDecoder.h"

#include <cstring>

#include "core/decode/DecodedBytes.h"
#include "core/decode/SixBitGroups.h"
#include "core/io/LineEnds.h"
#include "core/io/TextChars.h"

namespace {

// Bytes of a full UU line; only full lines can have gained a doubled dot.
constexpr int kFullLineBytes = 45;
// A full line and another that lost its line end are longer than this.
constexpr int kJoinedLineLength = 120;

// Some news servers double a dot at the start of a transmitted line, and
// some gateways double dots elsewhere. A line that is exactly one character
// too long, whose neighbour was not of its own length (so the file does not
// simply carry checksums), which is faulty as it stands and holds "..", loses
// the first dot of its last "..".
bool RepairDoubledDot(char* line, int n, int expectedLength, CBufFile* output, int previousLength) {
    if (!output || n != expectedLength + 1 || previousLength == n + 1) return false;
    char* pair = std::strstr(line, "..");
    if (!pair) return false;
    if (DecodeUULine(line, nullptr, previousLength, false) == 0) return false;
    for (char* next = std::strstr(pair + 2, ".."); next; next = std::strstr(pair + 2, ".."))
        pair = next;
    std::memmove(pair, pair + 1, std::strlen(pair + 1) + 1);
    return true;
}

}  // namespace

int DecodeUULine(char* line, CBufFile* output, int previousLength, bool raw) {
    if (!line) return 0;
    int n = static_cast<int>(std::strlen(line));
    if (raw) {
        WriteRawLine(output, line, WithoutLineEnd(line, n));
        return 0;
    }
    if (n > 0 && line[n - 1] == '\n') --n;
    const auto* s = reinterpret_cast<const uint8_t*>(line);

    // The length character announces the bytes of the line. When it is
    // unreadable the characters present decide.
    bool invalid = false;
    int announced = kUUTable[s[0]];
    if (announced == kInvalidSixBit) {
        invalid = true;
        announced = n / 4 * 3;
    }
    if (announced == 0) return 0;

    const int dataLength = announced * 4 / 3;
    const bool isShort = dataLength > n;
    const int bytes = isShort ? n / 4 * 3 : announced;
    const int expectedLength = 1 + ((dataLength + 3) & ~3);

    int flags = 0;
    int excess = 0;
    if (n > expectedLength) {
        if (bytes == kFullLineBytes &&
            RepairDoubledDot(line, n, expectedLength, output, previousLength)) {
            --n;
            flags = LINE_DOT_REPAIRED;
        } else {
            excess = 1;
        }
    }

    CDecodedBytes out(output);
    const int afterGroups = DecodeSixBitGroups<GroupRules::UU>(s, n, 1, bytes, kUUTable,
                                                               SixBitKernels().m_pUU, out, invalid);

    // A character after the data may be a checksum: the sum of the data
    // characters or of the bytes, or (from encoders that write one in lower
    // case) anything from 0x60 to 0x7F.
    const int zPos = ChecksumPosition(s, n, afterGroups);
    const int z = zPos < n ? s[zPos] : -1;
    int checkedLength = expectedLength;
    if (z >= 0 && !isShort) {
        const unsigned value = kUUTable[z];
        if (value == SumSixBitValues(s, 1, expectedLength, kUUTable) || value == out.Sum64() ||
            (z >= 0x60 && z <= 0x7F)) {
            checkedLength = expectedLength + 1;
            if (n == expectedLength + 1) --excess;
        }
    }
    out.Flush();

    // A full line followed by the length character of another full line: a
    // line end was lost and the second line is decoded too.
    if (z == 'M' && n > kJoinedLineLength) {
        --excess;
        flags = DecodeUULine(line + zPos, output, previousLength, false) | LINE_JOINED;
    }
    // One trailing blank after the data (or after its checksum) is harmless.
    if (excess != 0 && n == checkedLength + 1 && z >= 0 && IsWhiteSpace(static_cast<char>(z)))
        --excess;

    if (invalid) flags |= LINE_INVALID;
    if (isShort) flags |= LINE_SHORT;
    if (excess != 0) flags |= LINE_LONG;
    return flags;
}
