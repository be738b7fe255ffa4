/*
 * Decodes Base64 text one character at a time, keeping the six-bit values of the current
 * four-character group in c and writing a byte as soon as the second, third and fourth value of
 * the group arrive.
 */
#include "core/decode/Base64Text.h"

#include <cstring>

#include "core/decode/SixBitTables.h"

int DecodeBase64Text(const char* text, uint8_t* dest, int length, int maximum, bool stopAtInvalid) {
    if (!text || !dest) return -1;
    const size_t n = length > 0 ? static_cast<size_t>(length) : std::strlen(text);
    int out = 0;
    int k = 0;
    uint8_t c[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        const auto ch = static_cast<uint8_t>(text[i]);
        const uint8_t v = kBase64Table[ch];
        if (v == kInvalidSixBit && ch != '=') {
            if (stopAtInvalid) break;
            continue;
        }
        c[k] = v;
        int written;
        switch (k) {
            case 0:
                written = -1;
                break;
            case 1:
                if (c[0] == 127 || c[1] == 127) return out;
                // Example: "TWFu" gives the values 19, 22, 5 and 46; here (19 << 2) | (22 >> 4) =
                // 77, the first of its three bytes.
                written = (c[0] << 2) | ((c[1] >> 4) & 3);
                break;
            case 2:
                if (c[2] == 127) return out;
                written = ((c[1] << 4) | ((c[2] >> 2) & 15)) & 0xFF;
                break;
            default:
                if (c[3] == 127) return out;
                written = ((c[2] << 6) | c[3]) & 0xFF;
                break;
        }
        k = (k + 1) & 3;
        if (written >= 0) {
            dest[out++] = static_cast<uint8_t>(written);
            if (maximum > 0 && out >= maximum) break;
        }
    }
    return out;
}
