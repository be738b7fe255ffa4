#pragma once
// The line handling of pictures of the sender carried in message headers.
// The header's lines reach the accumulators one by one, as the extraction
// driver reads them (continuation lines included); at the part's last line
// the picture is decoded (decode/FaceImage, decode/Base64Text) and written:
// an "X-Face:" face as a monochrome Windows bitmap, a "Face:" PNG as its
// bytes.

#include <string>

#include "core/decode/FaceImage.h"
#include "core/extract/DecodeState.h"
#include "core/extract/LineOutcome.h"

class CBufFile;

// A Face header of the scanner's 21 lines holds about 10 KB; collection stops
// long before memory could be exhausted by a hostile part.
constexpr size_t kMaxFaceText = 1 << 20;

// Results of CXFaceAccumulator::AddLine (the driver's XFaceAddLine).
enum XFaceResult : int {
    XFACE_OK = 1,       // the face was written, or more lines are awaited
    XFACE_FAILED = -1,  // the face does not decompress (or no output): nothing written
};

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

// One line of an X-Face part (ENC_XFACE) or a Face part (ENC_FACE). Once the
// state is Complete lines are ignored. In raw mode the line is copied
// unchanged ("\r\n" after the last). At the last line the state becomes
// Complete, stop is set, the accumulator is emptied and the output is
// finished; m_nResult carries the accumulator's result (for a Face, the
// bytes written). A failed X-Face writes nothing: the driver then removes
// the empty file and logs that it did.
CLineOutcome HandleXFaceLine(EDecodeState& state, CXFaceAccumulator& accumulator, const char* line,
                             int length, bool isLast, bool raw, CBufFile* output);
CLineOutcome HandleFaceLine(EDecodeState& state, CFaceAccumulator& accumulator, const char* line,
                            int length, bool isLast, bool raw, CBufFile* output);
