#pragma once
// RFC 2047 encoded words in header lines and MIME parameter values.

#include <string>
#include <string_view>

// True when the text holds a well-formed encoded word (B or Q).
bool HasEncodedWord(const char* text, int length);
// Decodes the encoded words of source into dest (which must hold length + 1
// bytes; decoding never makes text longer, and dest may be source itself).
// Text between words, white space included, is copied as it stands; a word
// that is not well formed or never closes is copied as it stands too. The
// decoded bytes keep their charset, except that ISO 2022 escape sequences
// are dropped and UTF-7 (once a word declared it) is reduced to single
// bytes. Returns the decoded length; dest is zero-terminated.
int DecodeEncodedWords(const char* source, char* dest, int length);
// Decodes the encoded words of a value in place; false when it had none.
bool DecodeParameterWords(std::string& value);
// Decodes the encoded words of a name into UTF-8: each word is converted
// from the charset it declares (ISO-8859-1 when that is unknown or fails),
// and the text between words is taken as UTF-8, or as Windows-1252 when it
// is not valid UTF-8.
std::string DecodeEncodedWordsToUtf8(std::string_view text);
