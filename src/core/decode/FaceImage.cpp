#include "core/decode/FaceImage.h"
#include "core/io/TextChars.h"

#if QDX_HAVE_COMPFACE
// The library's header declares C functions without C++ linkage and defines
// short macros (WIDTH, WORD, BLACK...), so it comes last and stays here.
extern "C" {
#include <compface.h>
}
#endif

namespace {

void Put16(uint8_t* p, unsigned v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

#if QDX_HAVE_COMPFACE
// The decompressor's text: 48 lines of three 16-bit words "0xXXXX,", the
// high bit of each word the leftmost of its 16 pixels, 1 meaning ink.
bool ParseFaceWords(const char* text, size_t size, CFacePixels& face) {
    constexpr int kWordsPerRow = kFaceSide / 16;
    int words = 0;
    for (size_t i = 0; i + 5 < size && text[i] && words < kFacePixels / 16; ++i) {
        if (text[i] != '0' || (text[i + 1] != 'x' && text[i + 1] != 'X')) continue;
        unsigned value = 0;
        for (size_t k = i + 2; k < i + 6; ++k) {
            const int digit = HexValue(text[k]);
            if (digit < 0) return false;
            value = (value << 4) | static_cast<unsigned>(digit);
        }
        const int first = (words / kWordsPerRow) * kFaceSide + (words % kWordsPerRow) * 16;
        for (int bit = 0; bit < 16; ++bit)
            face[static_cast<size_t>(first + bit)] = (value >> (15 - bit)) & 1;
        ++words;
        i += 5;
    }
    return words == kFacePixels / 16;
}
#endif

}  // namespace

bool DecompressXFace(std::string_view value, CFacePixels& face) {
    face.fill(0);
    size_t significant = 0;
    for (char c : value) significant += IsXFaceCharacter(c);
    if (significant == 0 || significant > kMaxXFaceValue) return false;
#if QDX_HAVE_COMPFACE
    // The library decodes in place and writes its 1056 bytes of text over
    // the input; its manual asks for a buffer of 2 KB or more. The input
    // itself never exceeds kMaxXFaceValue characters and its zero.
    static_assert(kMaxXFaceValue + 1 <= 4096);
    std::array<char, 4096> buffer{};
    size_t n = 0;
    for (char c : value)
        if (IsXFaceCharacter(c)) buffer[n++] = c;
    buffer[n] = '\0';
    compface_xbitmap = 0;  // hexadecimal words, not XBM
    BigClear();            // the library's number register is global
    if (uncompface(buffer.data()) < 0) return false;
    buffer.back() = '\0';
    if (ParseFaceWords(buffer.data(), buffer.size(), face)) return true;
    face.fill(0);
    return false;
#else
    return false;
#endif
}

std::array<uint8_t, kFaceBitmapSize> MakeFaceBitmap(const CFacePixels& face) {
    std::array<uint8_t, kFaceBitmapSize> bmp{};
    uint8_t* p = bmp.data();
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, kFaceBitmapSize);
    Put32(p + 10, kFaceBitmapOffset);
    Put32(p + 14, 40);  // information header size
    Put32(p + 18, kFaceSide);
    Put32(p + 22, kFaceSide);
    Put16(p + 26, 1);  // planes
    Put16(p + 28, 1);  // bits per pixel
    Put32(p + 46, 2);  // colours used
    // Palette: entry 0 black, entry 1 white (blue, green, red, reserved).
    p[58] = p[59] = p[60] = 255;
    // Rows of 6 pixel bytes and 2 of fill, bottom row first; a set bit is
    // background (white), ink stays 0 (black).
    for (int row = 0; row < kFaceSide; ++row) {
        const uint8_t* pixels = face.data() + (kFaceSide - 1 - row) * kFaceSide;
        uint8_t* out = p + kFaceBitmapOffset + row * 8;
        for (int x = 0; x < kFaceSide; ++x)
            if (!pixels[x]) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    return bmp;
}
