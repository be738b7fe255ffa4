#pragma once
// Faces of the sender carried in message headers: "X-Face:" holds a 48 x 48
// black-and-white face in the compressed compface notation, turned here into
// a monochrome Windows bitmap. (A "Face:" header holds a PNG file in Base64,
// which decode/Base64Text decodes.) Gathering the header's lines is the
// extraction's (extract/FaceLines).

#include <array>
#include <cstdint>
#include <string_view>

constexpr int kFaceSide = 48;
constexpr int kFacePixels = kFaceSide * kFaceSide;
// "BM" header (14) + information header (40) + two palette entries (8) +
// 48 rows of 8 bytes.
constexpr int kFaceBitmapOffset = 62;
constexpr int kFaceBitmapSize = kFaceBitmapOffset + kFaceSide * 8;  // 446

// A compressed face holds at most about 700 significant characters; a value
// far beyond that cannot be one, and the decompressor is never handed more.
constexpr size_t kMaxXFaceValue = 2047;
// The characters that carry an X-Face value; blanks, tabs and line ends of
// continuation lines do not count.
constexpr bool IsXFaceCharacter(char c) {
    return c >= '!' && c <= '~';
}

// One byte per pixel, row by row from the top, non-zero meaning ink.
using CFacePixels = std::array<uint8_t, kFacePixels>;

// Decompresses the printable characters of an X-Face value into face.
// False when the value is empty, longer than kMaxXFaceValue, the library
// reports a failure, or it was built without libcompface.
bool DecompressXFace(std::string_view value, CFacePixels& face);

// The 446-byte bitmap file of a face: 1 bit per pixel, bottom row first,
// leftmost pixel in the high bit, ink black (palette entry 0).
std::array<uint8_t, kFaceBitmapSize> MakeFaceBitmap(const CFacePixels& face);
