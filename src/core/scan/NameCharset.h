#pragma once
// File names as UTF-8. Names decoded from RFC 2047 encoded words are
// converted from the charset they declare; names without a label (begin
// lines, yEnc and BNews headers, plain MIME parameters) were mostly written
// on Windows, so one that is not valid UTF-8 is read as Windows-1252.

#include <string>
#include <string_view>

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF). Plain ASCII is valid.
bool IsValidUtf8(std::string_view bytes);

// Each byte as the character of the same number (ISO-8859-1) in UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);

// Windows-1252 to UTF-8. The five bytes that code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// number, as Windows itself converts them.
std::string Windows1252ToUtf8(std::string_view bytes);

// A name without a declared charset: kept when it is valid UTF-8, else read
// as Windows-1252.
std::string NameToUtf8(std::string_view name);

// Converts bytes from the named charset to UTF-8 with iconv. An empty or
// unknown charset, a charset name that is not a plain label, or bytes that
// do not convert give the bytes read as ISO-8859-1. An RFC 2231 language
// suffix ("us-ascii*en") is ignored.
std::string CharsetToUtf8(std::string_view bytes, std::string_view charset);
// The same without the fallback: false (out unspecified) when the charset is
// empty, unknown or not a plain label, or the bytes do not convert.
bool ConvertCharsetToUtf8(std::string_view bytes, std::string_view charset, std::string& out);
