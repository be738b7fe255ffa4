#pragma once
// RFC 2047 encoded words in header lines and MIME parameter values.

#include <string>

// True when the text holds a well-formed encoded word (B or Q).
bool HasEncodedWord(const char* text, int length);
// Decodes the encoded words of source into dest (which must hold length + 1
// bytes; decoding never makes text longer). Text between words is copied as
// it stands. Returns the decoded length; dest is zero-terminated.
int DecodeEncodedWords(const char* source, char* dest, int length);
// Decodes the encoded words of a value in place; false when it had none.
bool DecodeParameterWords(std::string& value);
