#pragma once
// The colour marks of log texts: the byte 0xFD followed by six digit
// characters RRGGBB switches the colour of the text that follows. Marks are
// made here and read here; the log window and the batch output only decide
// how a colour is shown.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr char kColourMarker = '\xFD';
// A mark is the marker and six digits.
inline constexpr size_t kColourMarkLength = 7;

inline constexpr uint32_t kColourBlack = 0x000000;
inline constexpr uint32_t kColourDarkRed = 0x800000;
inline constexpr uint32_t kColourDarkGreen = 0x008000;

// How a marker byte that opens no mark is shown: the character U+00FD that
// the byte stands for in the log's code page, in UTF-8.
inline constexpr std::string_view kShownMarker = "\xC3\xBD";

// The mark that switches to rgb (0xRRGGBB), upper-case digits.
std::string ColourMark(uint32_t rgb);

// Reads the six digit characters of a mark as 0xRRGGBB. Any character
// counts as a digit: its code, less 7 when above '9', modulo 16, so the
// hexadecimal digits of either case read as themselves and nothing fails.
uint32_t ReadColourDigits(std::string_view six);

// A text from outside (a path, a subject, a system message) made safe to
// put into a log text: each marker byte in it would open a mark and swallow
// six characters, so it becomes kShownMarker.
std::string DefuseColourMarks(std::string_view text);
// The same, appended to out.
void AppendDefused(std::string& out, std::string_view text);

// Walks a log text in order: onText(piece) for each piece of shown text
// (never empty) and onColour(rgb) for each mark. A marker with fewer than
// six characters after it (the text ends) is shown text, marker included.
template <class OnText, class OnColour>
void ForEachColourPiece(std::string_view text, OnText&& onText, OnColour&& onColour) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t marker = text.find(kColourMarker, start);
        if (marker == std::string_view::npos || text.size() - marker < kColourMarkLength) {
            onText(text.substr(start));
            return;
        }
        if (marker > start) onText(text.substr(start, marker - start));
        onColour(ReadColourDigits(text.substr(marker + 1, kColourMarkLength - 1)));
        start = marker + kColourMarkLength;
    }
}
