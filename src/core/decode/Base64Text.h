#pragma once
// Base64 text outside of line-based bodies: header encoded words and Face
// header images.

#include <array>
#include <cstdint>

// Decodes Base64 text into dest. length <= 0 means the zero-terminated text,
// maximum <= 0 no limit. With stopAtInvalid a byte outside the alphabet (other
// than "=") ends the text; otherwise it is skipped. A pad ends the decoding.
// Returns the number of bytes written, or -1 when text or dest is absent.
int DecodeBase64Text(const char* text, uint8_t* dest, int length, int maximum, bool stopAtInvalid);
