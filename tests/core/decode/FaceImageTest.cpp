// The X-Face bitmap file, byte by byte. Faces decompressed from the
// compface tool's headers are tested with extract/FaceLines, which feeds
// them line by line as the extraction driver hands a header over.

#include "core/decode/FaceImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FaceImageTest, BitmapLayout) {
    CFacePixels face{};
    face[0] = 1;             // top left
    face[47 * 48 + 47] = 1;  // bottom right
    const auto bmp = MakeFaceBitmap(face);
    const uint8_t header[kFaceBitmapOffset] = {
        'B', 'M', 0xBE, 0x01, 0,   0,   0,   0, 0,  0, 62, 0, 0, 0,  // file header, 446 bytes
        40,  0,   0,    0,    48,  0,   0,   0, 48, 0, 0,  0, 1, 0,
        1,   0,  // size, width, height, planes, bits
        0,   0,   0,    0,    0,   0,   0,   0, 0,  0, 0,  0, 0, 0,
        0,   0,                                   // compression, size, resolutions
        2,   0,   0,    0,    0,   0,   0,   0,   // colours used, important
        0,   0,   0,    0,    255, 255, 255, 0};  // black, white
    EXPECT_EQ(std::vector<uint8_t>(bmp.begin(), bmp.begin() + kFaceBitmapOffset),
              std::vector<uint8_t>(header, header + kFaceBitmapOffset));
    // First stored row is the bottom one: its last pixel is ink.
    const uint8_t bottom[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0};
    const uint8_t top[8] = {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 62, bmp.begin() + 70),
              std::vector<uint8_t>(bottom, bottom + 8));
    EXPECT_EQ(std::vector<uint8_t>(bmp.end() - 8, bmp.end()), std::vector<uint8_t>(top, top + 8));
}

}  // namespace
