#pragma once
// Message header lines: the header-line test with its keyword table, the
// wildcard matcher and the case-insensitive search used by the header and
// MIME rules of the scanner and by the extraction driver.

#include <string_view>
#include "core/io/TextChars.h"

// True when the line is a message header line. length counts the line's
// bytes (its line end may be included); 0 means up to the terminating zero.
// strict: only the keywords of the header table (and the mailbox "From "
// separator) count; otherwise any "Word: value" line counts as well.
bool IsHeaderLine(const char* line, int length, bool strict);

// Whether some keyword of the strict test begins with these two bytes,
// ignoring case ("From " shares its two with "From: "): a line that begins
// with two others is no strict header line.
bool HeaderKeywordStartsWith(char first, char second);
bool IsHeaderLine(std::string_view line, bool strict);

// Wildcard match of a whole text: "*" any run of bytes, "?" any one byte,
// "/" makes the next pattern byte literal (compared exactly). Returns 1 for
// a match, 0 for a mismatch, -1 when the text ran out before the pattern.
// Callers test for 1.
int WildMatch(std::string_view text, std::string_view pattern, bool ignoreCase);

// Position of the first occurrence of word in text, comparing through the
// case table; -1 when it does not occur (or the word is empty).
int FindNoCase(std::string_view text, std::string_view word);
