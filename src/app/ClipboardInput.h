#pragma once
// Pasted text as an input: every paste is appended to one temporary file,
// the Clipboard file, which the input list shows as the row "Clipboard" and
// which is scanned again from before its last part after each paste, so
// that an article pasted in pieces comes together.

#include <string>
#include <string_view>

struct CInputContext;

// The text of the input row that stands for the Clipboard file.
inline constexpr std::string_view kClipboardRowText = "Clipboard";

// Appends text (up to a zero byte in it) to the Clipboard file, made in
// workingFolder on the first paste, and scans what it may have completed.
// Text whose line ends were lost gets them back first (and the log says
// so). A first paste in which nothing is found warns and removes the file
// again. Returns false when the file could not be made, opened or written;
// the error has then been reported, and a file that could not be made or
// opened is forgotten. The caller holds busy mode around the call.
bool AppendClipboardText(std::string_view text, const std::string& workingFolder,
                         CInputContext& context);

// Adds a decoded file that holds encoded data to the same input: two line
// feeds and the whole file (zero bytes and all) are appended to the
// Clipboard file, which is scanned as after a paste, so that what the file
// holds is listed. False, after the error was reported, when the file could
// not be read or the Clipboard file not made, opened or written. The caller
// holds busy mode around the call.
bool AppendFileToClipboardInput(const std::string& path, const std::string& workingFolder,
                                CInputContext& context);
