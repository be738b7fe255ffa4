#include "core/decode/BNewsDecoder.h"

#include <algorithm>
#include <cstring>

#include "core/decode/DecodedBytes.h"
#include "core/io/LineEnds.h"
#include "core/io/TextChars.h"

namespace {

// Characters of a full line: six groups.
constexpr int kFullLineLength = 6 * BNewsState::kGroupChars;
constexpr unsigned kDigitBase = 224;
constexpr uint8_t kFirstDigit = 0x20;

}  // namespace

// The 40 bytes of a group: the low 320 bits of the group's number, least
// significant byte first. The number is built digit by digit from the most
// significant one in five 64-bit limbs; what overflows 320 bits is dropped.
void BNewsGroupToBytes(const uint8_t* group, uint8_t* bytes) {
    uint64_t limbs[5] = {0, 0, 0, 0, 0};
    for (int i = BNewsState::kGroupChars - 1; i >= 0; --i) {
        unsigned __int128 carry = static_cast<uint8_t>(group[i] - kFirstDigit);
        for (uint64_t& limb : limbs) {
            const unsigned __int128 t = static_cast<unsigned __int128>(limb) * kDigitBase + carry;
            limb = static_cast<uint64_t>(t);
            carry = t >> 64;
        }
    }
    for (int i = 0; i < BNewsState::kGroupBytes; ++i)
        bytes[i] = static_cast<uint8_t>(limbs[i / 8] >> (8 * (i % 8)));
}

void ResetBNewsState(BNewsState& state) {
    state.m_nCollected = 0;
    state.m_nExpected = 0;
}

int DecodeBNewsLine(char* line, CBufFile* output, BNewsState& state, bool raw) {
    if (!line) return 0;
    int n = static_cast<int>(std::strlen(line));
    if (raw) {
        WriteRawLine(output, line, WithoutLineEnd(line, n));
        return 0;
    }
    if (n > 0 && line[n - 1] == '\n') --n;
    int lengthFlags = 0;
    if (n < kFullLineLength) lengthFlags |= LINE_SHORT;
    if (n > kFullLineLength) lengthFlags |= LINE_LONG;
    if (state.m_nExpected <= 0) return lengthFlags;
    if (state.m_nCollected < 0 || state.m_nCollected >= BNewsState::kGroupChars)
        state.m_nCollected = 0;

    const auto* s = reinterpret_cast<const uint8_t*>(line);
    CDecodedBytes out(output);
    int i = 0;
    for (;;) {
        // Control characters (stray line ends, tabs) are not digits.
        while (state.m_nCollected < BNewsState::kGroupChars && i < n) {
            const uint8_t c = s[i++];
            if (c >= kFirstDigit) state.m_byGroup[state.m_nCollected++] = c;
        }
        if (state.m_nCollected < BNewsState::kGroupChars) {
            out.Flush();
            return LINE_CONTINUES;
        }
        uint8_t bytes[BNewsState::kGroupBytes];
        BNewsGroupToBytes(state.m_byGroup, bytes);
        const int count = std::min<int32_t>(BNewsState::kGroupBytes, state.m_nExpected);
        for (int b = 0; b < count; ++b) out.Put(bytes[b]);
        state.m_nExpected -= count;
        state.m_nCollected = 0;
        if (state.m_nExpected <= 0 || i >= n) break;
    }
    out.Flush();
    return lengthFlags;
}
