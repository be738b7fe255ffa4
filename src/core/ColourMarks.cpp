/*
 * Builds and reads the six hex digits of a colour mark. It also replaces stray marker bytes in
 * outside text, so they cannot start a mark.
 */
#include "core/ColourMarks.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

unsigned DigitValue(unsigned char c) {
    // 'A' (65) and 'a' (97), less 7, are 58 and 90, both 10 modulo 16; '0' (48) is 0.
    return (c > '9' ? c - 7u : c) % 16u;
}

}  // namespace

std::string ColourMark(uint32_t rgb) {
    std::string mark(kColourMarkLength, kColourMarker);
    // Writes from the end, lowest nibble last: 0x800000 gives the marker, then "800000".
    for (size_t i = 0; i < kColourMarkLength - 1; ++i)
        mark[kColourMarkLength - 1 - i] = kHexDigits[(rgb >> (4 * i)) & 0xF];
    return mark;
}

uint32_t ReadColourDigits(std::string_view six) {
    uint32_t rgb = 0;
    for (size_t i = 0; i < kColourMarkLength - 1; ++i) {
        // A short input reads its missing digits as '0'.
        const unsigned char c = i < six.size() ? static_cast<unsigned char>(six[i]) : '0';
        rgb = (rgb << 4) | DigitValue(c);
    }
    return rgb;
}

std::string DefuseColourMarks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendDefused(out, text);
    return out;
}

void AppendDefused(std::string& out, std::string_view text) {
    for (char c : text) {
        if (c == kColourMarker)
            out.append(kShownMarker);
        else
            out.push_back(c);
    }
}
