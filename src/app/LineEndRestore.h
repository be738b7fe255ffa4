#pragma once
// Pasted text whose line ends were lost on its way (joined into very long
// lines, often with a blank where each line end was) and the heuristic that
// puts line ends back: encoded lines are long and hold no blanks, so a blank
// past column 60 marks where a line ended; header lines are told by
// "Content-" and the BinHex header line.

#include <string>
#include <string_view>

// Whether a line of 1,024 characters or more (counted between CR or LF
// characters) lies within the first 16,384 characters of the text.
bool HasLostLineEnds(std::string_view text);

// The text with line ends put back, each new one a CR LF, and CR LF at the
// end. Line feeds already in the text stay where they are.
std::string RestoreLineEnds(std::string_view text);
