#include "core/scan/LineRecognisers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/Encoding.h"
#include "core/decode/BinHexRunLength.h"
#include "core/io/ByteLanes.h"
#include "core/io/TextChars.h"
#include "core/scan/CaseTable.h"

namespace {

// A full UU line carries 45 bytes; longer length characters are not UU.
constexpr int kFullUULineBytes = 45;
// Past this many bytes of content, trailing spaces are padding, not data.
constexpr int kPaddedLineLength = 64;
// The BNews encoding packs 40 bytes into groups of 41 characters.
constexpr int kBNewsGroupLength = 41;
// The first BinHex data line, or two, hold the header; the name is in the
// first 252 decoded bytes.
constexpr int kBinHexHeaderBytes = 252;

constexpr bool IsLineEnd(uint8_t b) {
    return b == '\n' || b == '\r';
}

// Space, tab, LF, VT, FF and CR.
const uint8_t* Bytes(const char* line) {
    return reinterpret_cast<const uint8_t*>(line);
}

// A line seen through a length that may reach past its end: the classifier
// tests UU and XX lines at the length their length character announces, which
// can be up to two bytes more than the line holds. Bytes past the end read as
// zero, the terminator the line reader stores there, and are never fetched.
class CPaddedLine {
  public:
    CPaddedLine(const char* line, int length) : m_pBytes(Bytes(line)), m_nLength(length) {}
    uint8_t operator[](int i) const { return i < m_nLength ? m_pBytes[i] : 0; }
    const uint8_t* Data() const { return m_pBytes; }
    int Length() const { return m_nLength; }

  private:
    const uint8_t* m_pBytes;
    int m_nLength;
};

int WithoutLineEnds(const CPaddedLine& line, int length) {
    while (length > 0 && IsLineEnd(line[length - 1])) --length;
    return length;
}

// True when every byte up to a LF or CR has a value in the table; a line end
// inside the tested length means the real line ended there.
bool AllInAlphabet(const CPaddedLine& line, int size, const std::array<uint8_t, 256>& table,
                   bool upperCaseOnly) {
    for (int i = 0; i < size; ++i) {
        const uint8_t b = line[i];
        if (IsLineEnd(b)) return true;
        if (table[b] == kInvalidSixBit) return false;
        if (upperCaseOnly && kCaseTable[b] != b) return false;
    }
    return true;
}

// AllInAlphabet for the UU table, whose alphabet is the run 0x20 to 0x7F
// (without "a" to "z" when upperCaseOnly), sixteen bytes at a time: every
// UU line of a scan and of an extraction comes through here. The first byte
// outside the alphabet decides: a line end means the real line ended there
// (true), anything else false.
bool AllInUUAlphabet(const CPaddedLine& line, int size, bool upperCaseOnly) {
    const uint8_t* bytes = line.Data();
    const int real = std::min(size, line.Length());
    int i = 0;
#if defined(__SSE2__)
    // The lanes of the sixteen bytes at p outside the alphabet, as bits.
    auto stopsAt = [&](const uint8_t* p) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        __m128i valid = byte_lanes::SpaceToDel(v);
        if (upperCaseOnly) valid = _mm_andnot_si128(byte_lanes::InAsciiRange(v, 'a', 'z'), valid);
        return ~byte_lanes::Bits(valid) & 0xFFFFu;
    };
    for (; i + 16 <= real; i += 16) {
        const unsigned stops = stopsAt(bytes + i);
        if (stops != 0) return IsLineEnd(bytes[i + __builtin_ctz(stops)]);
    }
    if (i < real && real >= 16) {
        // The rest as the last sixteen bytes: the lanes seen again are all
        // in the alphabet, so the first stop is a new byte.
        const uint8_t* last = bytes + real - 16;
        const unsigned stops = stopsAt(last);
        if (stops != 0) return IsLineEnd(last[__builtin_ctz(stops)]);
        i = real;
    }
#endif
    for (; i < real; ++i) {
        const uint8_t b = bytes[i];
        if (IsLineEnd(b)) return true;
        if (kUUTable[b] == kInvalidSixBit) return false;
        if (upperCaseOnly && kCaseTable[b] != b) return false;
    }
    // Past the real line the bytes read as zero, outside the alphabet.
    return real >= size;
}

bool UULineTest(const CPaddedLine& line, int length, bool strict) {
    const int size = WithoutLineEnds(line, length);
    if (size <= 0) return false;
    const int value = kUUTable[line[0]];
    if (value == kInvalidSixBit) return false;
    const int announced = value * 4 / 3;
    if (size <= announced) return false;
    if (strict && size > announced + 4) return false;
    return AllInUUAlphabet(line, size, strict);
}

bool XXLineTest(const CPaddedLine& line, int length) {
    const int size = WithoutLineEnds(line, length);
    if (size <= 0) return false;
    const int value = kXXTable[line[0]];
    if (value == kInvalidSixBit) return false;
    if (size < value * 4 / 3) return false;
    return AllInAlphabet(line, size, kXXTable, false);
}

// The number of data characters a length character announces, as whole
// groups of four; -1 when the content length is more than 2 away from it,
// so the line cannot be a line of that encoding.
int ExpectedDataLength(int value, int contentLength) {
    const int expected = (value * 4 / 3 + 3) & ~3;
    return std::abs(expected - contentLength) > 2 ? -1 : expected;
}

bool HasControlByte(const uint8_t* bytes, int size) {
    for (int i = 0; i < size; ++i)
        if (bytes[i] < 0x20) return true;
    return false;
}

// Decodes BinHex six-bit groups into out; a byte outside the alphabet ends
// the data, keeping the whole bytes of its group (none after one character).
int DecodeBinHexGroups(const uint8_t* text, int size, uint8_t* out, int maximum) {
    int count = 0;
    for (int pos = 0; pos < size && count < maximum; pos += 4) {
        uint8_t v[4] = {0, 0, 0, 0};
        int valid = 0;
        while (valid < 4 && pos + valid < size) {
            v[valid] = kBinHexTable[text[pos + valid]];
            if (v[valid] == kInvalidSixBit) break;
            ++valid;
        }
        if (valid < 2) break;
        out[count++] = static_cast<uint8_t>((v[0] << 2) | (v[1] >> 4));
        if (valid >= 3 && count < maximum)
            out[count++] = static_cast<uint8_t>((v[1] << 4) | (v[2] >> 2));
        if (valid == 4 && count < maximum) out[count++] = static_cast<uint8_t>((v[2] << 6) | v[3]);
        if (valid < 4) break;
    }
    return count;
}

// Run-length expands the name bytes into out, up to the first zero byte or
// maximum bytes; returns the number written.
int ExpandName(const uint8_t* name, int size, char* out, int maximum) {
    CBinHexRunExpander expander;
    int written = 0;
    auto emit = [&](uint8_t b) {
        if (b == 0 || written >= maximum) return false;
        out[written++] = static_cast<char>(b);
        return true;
    };
    for (int i = 0; i < size; ++i)
        if (!expander.Feed(name[i], emit)) break;
    return written;
}

}  // namespace

bool IsUULine(const char* line, int length, bool strict) {
    if (!line) return false;
    return UULineTest(CPaddedLine(line, length), length, strict);
}

bool IsXXLine(const char* line, int length) {
    if (!line) return false;
    return XXLineTest(CPaddedLine(line, length), length);
}

bool IsBase64Line(const char* line, int length) {
    if (!line || length <= 0) return false;
    const uint8_t* bytes = Bytes(line);
    int size = length;
    while (size > 0 && bytes[size - 1] == '\n') --size;
    while (size > 1 && bytes[size - 1] == '\r') --size;
    while (size > 1 && IsWhiteSpace(bytes[size - 1])) --size;
    if (size < 1) return false;
    // The pad and a stray line end may close a line; anywhere earlier they
    // mean the line is something else.
    for (int i = 0; i < size; ++i) {
        const uint8_t b = bytes[i];
        if (kBase64Table[b] != kInvalidSixBit) continue;
        const bool nearEnd = size - 1 - i <= 4;
        if (nearEnd && (b == '=' || IsLineEnd(b))) continue;
        return false;
    }
    return true;
}

bool IsBinHexLine(const char* line, int contentLength) {
    if (!line || contentLength < 2) return false;
    const uint8_t* bytes = Bytes(line);
    if (contentLength > 66 && bytes[0] != ':') return false;
    const bool mayHoldSpaces = contentLength >= 65;
    // The last byte is left out: on the closing line it is the final ":".
    for (int i = 0; i < contentLength - 1; ++i) {
        const uint8_t b = bytes[i];
        if (b == 0 || IsLineEnd(b)) break;
        if (kBinHexTable[b] != kInvalidSixBit) continue;
        if (i == 0 && b == ':') continue;
        if (b == ' ' && mayHoldSpaces) continue;
        return false;
    }
    return true;
}

int ClassifyDataLine(const char* line, int length) {
    if (!line || length <= 0) return ENC_NONE;
    const uint8_t* bytes = Bytes(line);
    int content = length;
    while (content > 0) {
        const uint8_t last = bytes[content - 1];
        if (!IsLineEnd(last) && !(last == ' ' && content > kPaddedLineLength)) break;
        --content;
    }
    if (content == 0) return ENC_NONE;

    int uuExpected = -1;
    const int uuValue = kUUTable[bytes[0]];
    if (uuValue != kInvalidSixBit && uuValue <= kFullUULineBytes)
        uuExpected = ExpectedDataLength(uuValue, content);
    int xxExpected = -1;
    const int xxValue = kXXTable[bytes[0]];
    if (xxValue != kInvalidSixBit) xxExpected = ExpectedDataLength(xxValue, content);

    const CPaddedLine padded(line, length);
    int bits = ENC_NONE;
    if (uuExpected >= 0 && UULineTest(padded, uuExpected + 1, false)) bits |= ENC_UU;
    if (xxExpected >= 0 && XXLineTest(padded, xxExpected + 1)) bits |= ENC_XX;

    if (bits == ENC_NONE && (content == kPaddedLineLength || bytes[content - 1] == ':') &&
        IsBinHexLine(line, content))
        return ENC_BINHEX;

    // The content and its line end; a line without one is judged on its
    // content alone.
    if (IsBase64Line(line, std::min(content + 1, length))) bits |= ENC_BASE64;
    if (content % kBNewsGroupLength == 0 && !HasControlByte(bytes, content)) bits |= ENC_BNEWS;

    // Most UU lines are Base64 lines too. Upper case and the announced length
    // say UU; a lower-case letter means the line was never UU.
    if ((bits & ENC_UU) && (bits & ENC_BASE64))
        return UULineTest(padded, uuExpected + 1, true) ? ENC_UU : ENC_BASE64;
    return bits;
}

int IndentPrefixLength(const char* line, int length) {
    if (!line || length < 1) return 0;
    bool spacesOnly = true;
    bool quoteSeen = false;
    bool endedAtText = false;
    int walked = 0;
    for (; walked < length; ++walked) {
        const char c = line[walked];
        if (c == ' ') continue;
        if (c == '\t') {
            spacesOnly = false;
        } else if (c == '-' || c == ':' || c == '>') {
            spacesOnly = false;
            quoteSeen = true;
        } else {
            endedAtText = true;
            break;
        }
    }
    if (quoteSeen) return walked;
    // Plain spaces count only when some text follows them.
    if (endedAtText && spacesOnly && walked < length - 2) return walked;
    return 0;
}

bool BinHexHeaderName(char* buffer, int length, int capacity) {
    if (!buffer || capacity < 1) return false;
    const uint8_t* text = Bytes(buffer);
    int size = 0;
    while (size < length && text[size] != 0) ++size;
    // Text opening with "#" is not BinHex 4.0 data: no header to read.
    if (size > 0 && text[0] == '#') {
        buffer[0] = 0;
        return false;
    }
    const int start = size > 0 && text[0] == ':' ? 1 : 0;

    uint8_t header[kBinHexHeaderBytes];
    const int decoded = DecodeBinHexGroups(text + start, size - start, header, kBinHexHeaderBytes);
    if (decoded == 0) {
        buffer[0] = 0;
        return false;
    }
    // The header opens with the name's length, then the name itself.
    const int nameLength = header[0];
    const int nameBytes = std::min(nameLength, decoded - 1);
    int written = ExpandName(header + 1, nameBytes, buffer, capacity - 1);
    while (written > 0 && IsWhiteSpace(buffer[written - 1])) --written;
    buffer[written] = 0;
    return nameLength != 0 && written > 0;
}

unsigned char LastNonSpace(const char* line, int length) {
    if (!line) return 0;
    const uint8_t* bytes = Bytes(line);
    for (int i = length - 1; i >= 0; --i)
        if (bytes[i] != 0 && !IsWhiteSpace(bytes[i])) return bytes[i];
    return 0;
}
