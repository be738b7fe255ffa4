// The prefix decoders of type detection: each turns the start of one encoded
// line into bytes by the byte format of its encoding, with no checks and no
// error reports, stopping at the first byte outside the alphabet.

#include <cstring>

#include "core/Encoding.h"
#include "core/decode/BNewsDecoder.h"
#include "core/decode/BinHexRunLength.h"
#include "core/decode/PrefixDecode.h"
#include "core/decode/SixBitTables.h"
#include "core/io/LineEnds.h"
#include "core/io/TextChars.h"

namespace {

using ValueTable = SixBitTable;

uint8_t ValueOf(const ValueTable& table, char c) {
    return table[static_cast<uint8_t>(c)];
}

// Collects six-bit values from text[begin, end) into bytes, most significant
// bits first, until a byte outside the alphabet or maximum bytes.
int SixBitRun(const char* text, int begin, int end, const ValueTable& table, uint8_t* out,
              int maximum) {
    unsigned acc = 0;
    int bits = 0;
    int count = 0;
    for (int i = begin; i < end && count < maximum; ++i) {
        const uint8_t v = ValueOf(table, text[i]);
        if (v == kInvalidSixBit) break;
        acc = ((acc << 6) | v) & 0xFFFFu;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out[count++] = static_cast<uint8_t>(acc >> bits);
        }
    }
    return count;
}

// UU and XX: the length character announces the byte count; a value outside
// the alphabet or above 45 gives nothing.
int DecodeCountedLine(const char* line, int length, const ValueTable& table, uint8_t* out,
                      int maximum) {
    if (length < 1) return 0;
    const uint8_t announced = ValueOf(table, line[0]);
    if (announced == kInvalidSixBit || announced > 45) return 0;
    const int characters = announced * 4 / 3;
    const int end = 1 + characters < length ? 1 + characters : length;
    return SixBitRun(line, 1, end, table, out, maximum);
}

int DecodeBase64Prefix(const char* line, int length, uint8_t* out, int maximum) {
    return SixBitRun(line, 0, length, kBase64Table, out, maximum);
}

// BinHex: six-bit groups, then the run-length layer (0x90 n repeats the byte
// before it, 0x90 0 is a literal 0x90). The stream's opening colon is skipped.
int DecodeBinHexPrefix(const char* line, int length, uint8_t* out, int maximum) {
    int begin = length > 0 && line[0] == ':' ? 1 : 0;
    uint8_t raw[64];
    const int rawCount =
        SixBitRun(line, begin, length, kBinHexTable, raw, static_cast<int>(sizeof raw));
    CBinHexRunExpander runs;
    int count = 0;
    for (int i = 0; i < rawCount; ++i) {
        const bool room = runs.Feed(raw[i], [&](uint8_t b) {
            if (count >= maximum) return false;
            out[count++] = b;
            return true;
        });
        if (!room) break;
    }
    return count;
}

int DecodeYencPrefix(const char* line, int length, uint8_t* out, int maximum) {
    int count = 0;
    for (int i = 0; i < length && count < maximum; ++i) {
        char c = line[i];
        if (c == '\0' || c == '\r' || c == '\n') break;
        int value = static_cast<uint8_t>(c);
        if (c == '=') {
            if (i + 1 >= length) break;
            c = line[++i];
            if (c == '\0' || c == '\r' || c == '\n') break;
            value = static_cast<uint8_t>(c) - 64;
        }
        out[count++] = static_cast<uint8_t>(value - 42);
    }
    return count;
}

// BNews: 41 characters from 0x20 up are the base-224 digits of 40 bytes,
// least significant first; the bytes come out little-endian.
int DecodeBNewsPrefix(const char* line, int length, uint8_t* out, int maximum) {
    constexpr int kGroup = BNewsState::kGroupChars;
    if (length < kGroup) return 0;
    for (int i = 0; i < kGroup; ++i)
        if (static_cast<uint8_t>(line[i]) < 0x20) return 0;
    uint8_t value[BNewsState::kGroupBytes];
    BNewsGroupToBytes(reinterpret_cast<const uint8_t*>(line), value);
    const int count = maximum < BNewsState::kGroupBytes ? maximum : BNewsState::kGroupBytes;
    std::memcpy(out, value, static_cast<size_t>(count));
    return count;
}

}  // namespace

int DecodeLinePrefix(const char* line, int length, int encoding, uint8_t* out, int maximum) {
    if (!line || !out || maximum <= 0) return 0;
    if (length < 0) length = static_cast<int>(std::strlen(line));
    length = WithoutLineEnd(line, length);
    switch (encoding) {
        case ENC_UU:
            return DecodeCountedLine(line, length, kUUTable, out, maximum);
        case ENC_XX:
            return DecodeCountedLine(line, length, kXXTable, out, maximum);
        case ENC_BASE64:
            return DecodeBase64Prefix(line, length, out, maximum);
        case ENC_BINHEX:
            return DecodeBinHexPrefix(line, length, out, maximum);
        case ENC_YENC:
            return DecodeYencPrefix(line, length, out, maximum);
        case ENC_BNEWS:
            return DecodeBNewsPrefix(line, length, out, maximum);
        default:
            return 0;
    }
}
