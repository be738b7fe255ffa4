#pragma once
// Helpers shared by the decoder tests: an output file to decode into, and
// small reference encoders written independently of the decoders.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/io/BufFile.h"
#include "support/TempDir.h"

// An output file in a temporary folder; Take() closes it and returns what
// was written.
class CCapturedOutput {
  public:
    CCapturedOutput();
    CBufFile* File() { return &m_file; }
    std::string Take();

  private:
    TempDir m_dir;
    std::string m_strPath;
    CBufFile m_file;
};

// One UU or XX line: the length character, then the bytes in groups of three
// (the last group padded with zero bytes), from the given alphabet.
std::string EncodeSixBitLine(std::string_view bytes, const char* alphabet);
std::string EncodeUULine(std::string_view bytes);
std::string EncodeXXLine(std::string_view bytes);
// Plain Base64 of the bytes with "=" padding, no line breaks.
std::string EncodeBase64(std::string_view bytes);
// BNews groups of the bytes: every 40 bytes (the last group padded with zero
// bytes) as 41 base-224 digits, least significant first, by long division.
std::string EncodeBNews(std::string_view bytes);

// The bytes 0, 1, 2 ... count - 1 (mod 256) shifted by start.
std::string ByteRun(int count, int start = 0);
// count bytes from a fixed pseudo-random sequence.
std::string RandomBytes(int count, uint32_t seed);
// Hex of the bytes, for readable failures.
std::string Hex(std::string_view bytes);
