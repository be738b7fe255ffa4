#pragma once
// Pictures of the sender carried in message headers. "X-Face:" holds a
// 48 x 48 black-and-white face in the compressed compface notation, written
// out as a monochrome Windows bitmap; "Face:" holds a PNG file in Base64,
// written out as the PNG bytes. The header's lines reach the accumulators
// one by one, as the extraction driver reads them (continuation lines
// included); at the part's last line the picture is decoded and written.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/decode/LineOutcome.h"

class CBufFile;

constexpr int kFaceSide = 48;
constexpr int kFacePixels = kFaceSide * kFaceSide;
// "BM" header (14) + information header (40) + two palette entries (8) +
// 48 rows of 8 bytes.
constexpr int kFaceBitmapOffset = 62;
constexpr int kFaceBitmapSize = kFaceBitmapOffset + kFaceSide * 8;  // 446

// A compressed face holds at most about 700 significant characters; a value
// far beyond that cannot be one, and the decompressor is never handed more.
constexpr size_t kMaxXFaceValue = 2047;
// A Face header of the scanner's 21 lines holds about 10 KB; collection stops
// long before memory could be exhausted by a hostile part.
constexpr size_t kMaxFaceText = 1 << 20;

// Results of CXFaceAccumulator::AddLine (the driver's XFaceAddLine).
enum XFaceResult : int {
    XFACE_OK = 1,       // the face was written, or more lines are awaited
    XFACE_FAILED = -1,  // the face does not decompress (or no output): nothing written
};

// One byte per pixel, row by row from the top, non-zero meaning ink.
using CFacePixels = std::array<uint8_t, kFacePixels>;

// Decompresses the printable characters of an X-Face value into face.
// False when the value is empty, longer than kMaxXFaceValue, the library
// reports a failure, or it was built without libcompface.
bool DecompressXFace(std::string_view value, CFacePixels& face);

// The 446-byte bitmap file of a face: 1 bit per pixel, bottom row first,
// leftmost pixel in the high bit, ink black (palette entry 0).
std::array<uint8_t, kFaceBitmapSize> MakeFaceBitmap(const CFacePixels& face);

// The X-Face accumulator of one extraction call.
class CXFaceAccumulator {
  public:
    // Adds one header line; at the last line decompresses the face and writes
    // the bitmap file. The first line's "X-Face: " is skipped; of every line
    // only the characters "!" to "~" count, so blanks, tabs and line ends of
    // continuation lines change nothing. Returns an XFaceResult.
    int AddLine(const char* line, int length, CBufFile* output, bool isLast);
    // Forgets the gathered value (the face is complete or abandoned).
    void Reset();

    const std::string& Value() const { return m_strValue; }
    const CFacePixels& Face() const { return m_aFace; }
    bool IsContinuing() const { return m_bContinuing; }

  private:
    std::string m_strValue;
    CFacePixels m_aFace{};
    // More lines of the same header follow. Kept per accumulator, so that a
    // face abandoned half-way (an aborted extraction) cannot make the next
    // one keep its "X-Face: " as data.
    bool m_bContinuing = false;
};

// The driver's name for adding one X-Face line.
inline int XFaceAddLine(CXFaceAccumulator& accumulator, const char* line, int length,
                        CBufFile* output, bool isLast) {
    return accumulator.AddLine(line, length, output, isLast);
}

// The Face accumulator of one extraction call.
class CFaceAccumulator {
  public:
    // Adds one header line (leading white space, "Face: " and trailing line
    // feeds removed); at the last line decodes the gathered Base64 text and
    // writes the bytes it yields. Returns the bytes written (0 before the
    // last line, and when the text yields nothing).
    int AddLine(const char* line, int length, CBufFile* output, bool isLast);
    void Reset();

    const std::string& Text() const { return m_strText; }

  private:
    std::string m_strText;
};

// The driver's handling of one line of an X-Face part (encoding 0x100) or a
// Face part (0x200). Once decodeState is 3 lines are ignored. In raw mode the
// line is copied unchanged ("\r\n" after the last). At the last line
// decodeState becomes 3, stop is set, the accumulator is emptied and the
// output is finished; m_nResult carries the accumulator's result (for a Face,
// the bytes written). A failed X-Face writes nothing: the driver then removes
// the empty file and logs message 308.
CLineOutcome HandleXFaceLine(int& decodeState, CXFaceAccumulator& accumulator, const char* line,
                             int length, bool isLast, bool raw, CBufFile* output);
CLineOutcome HandleFaceLine(int& decodeState, CFaceAccumulator& accumulator, const char* line,
                            int length, bool isLast, bool raw, CBufFile* output);
