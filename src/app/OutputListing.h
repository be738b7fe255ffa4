#pragma once
// What a run without --extract prints: one line per output file that a
// person and a script can both read, or the same as JSON with the inputs
// and the byte ranges of every part.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

class MyCObArray;

// How a path is shown (a copy of standard input is shown as "-").
using ShownPathFunction = std::function<std::string(const std::string&)>;

// One line per output: name, status word, parts found of expected, and the
// approximate size, separated by tabs:
//   beta.bin	incomplete	2 of 3 parts	~ 5K
// An output whose start is missing is listed by its subject.
std::string OutputListingText(const MyCObArray& catalogue);

// The same as one JSON object: {"inputs": [...], "outputs": [{"name",
// "status", "found", "expected", "size_kb", "parts": [{"input", "start",
// "end", "first_line", "last_line", "number", "total", "encoding"}]}]}.
// "expected" is null when no part says how many there are.
std::string OutputListingJson(const MyCObArray& catalogue, const ShownPathFunction& shownPath);
// The same listing written to out piece by piece.
void WriteOutputListingJson(std::ostream& out, const MyCObArray& catalogue,
                            const ShownPathFunction& shownPath);

// A JSON string literal: quotes, backslashes and control characters
// escaped; bytes that are no UTF-8 become U+FFFD, so the listing is always
// valid JSON.
std::string JsonString(std::string_view text);

// The status word of a node status: "complete", "incomplete", "extra
// parts", "no start" or "not evaluated".
const char* StatusWord(int status);
