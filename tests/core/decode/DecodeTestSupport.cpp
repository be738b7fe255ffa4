/*
 * Implements the shared decoder-test helpers. CCapturedOutput opens a binary file in its own
 * temporary folder when it is constructed, and Take closes the file before reading it back. The
 * encoders build UU, XX, Base64 and BNews text by direct arithmetic for the decoders to reverse.
 * The rest make byte strings for inputs and hex text for failure messages.
 */
#include "core/decode/DecodeTestSupport.h"

#include <random>
#include <stdexcept>

#include "core/decode/SixBitTables.h"

// m_strPath is built from m_dir, which works only because members are initialised in declaration
// order and m_dir is declared before m_strPath.
CCapturedOutput::CCapturedOutput() : m_strPath((m_dir.Path() / "out.bin").string()) {
    // If the file cannot be created the constructor throws, so no test goes on with an output that
    // did not open.
    if (!m_file.Open(m_strPath, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        throw std::runtime_error("cannot create " + m_strPath);
}

// The file is closed before it is read, so the read sees everything written through File(). A
// second Take finds the file already closed and reads it again.
std::string CCapturedOutput::Take() {
    if (m_file.IsOpen()) m_file.Close();
    return ReadWholeFile(m_strPath);
}

std::string EncodeSixBitLine(std::string_view bytes, const char* alphabet) {
    // The length character is alphabet[size & 63], so 45 bytes give alphabet[45].
    std::string line(1, alphabet[bytes.size() & 63]);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = 0;
        for (size_t j = 0; j < 3; ++j)
            group = (group << 8) | (i + j < bytes.size() ? static_cast<uint8_t>(bytes[i + j]) : 0);
        for (int shift = 18; shift >= 0; shift -= 6) line += alphabet[(group >> shift) & 63];
    }
    return line;
}

std::string EncodeUULine(std::string_view bytes) {
    return EncodeSixBitLine(bytes, kUUAlphabet);
}

std::string EncodeXXLine(std::string_view bytes) {
    return EncodeSixBitLine(bytes, kXXAlphabet);
}

std::string EncodeBase64(std::string_view bytes) {
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = 0;
        for (size_t j = 0; j < 3; ++j)
            group = (group << 8) | (j < n ? static_cast<uint8_t>(bytes[i + j]) : 0);
        for (size_t k = 0; k < 4; ++k)
            text += k <= n ? kBase64Alphabet[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

std::string EncodeBNews(std::string_view bytes) {
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 40) {
        // The 40 bytes as a little-endian number, divided by 224 41 times.
        uint8_t number[40] = {};
        for (size_t j = 0; j < 40 && i + j < bytes.size(); ++j)
            number[j] = static_cast<uint8_t>(bytes[i + j]);
        for (int digit = 0; digit < 41; ++digit) {
            unsigned remainder = 0;
            // One pass of long division from the most significant byte (index 39) down. It leaves
            // the quotient in number, and the remainder is the next base-224 digit.
            for (int j = 39; j >= 0; --j) {
                const unsigned value = (remainder << 8) | number[j];
                number[j] = static_cast<uint8_t>(value / 224);
                remainder = value % 224;
            }
            // Each digit is written offset by 32, so it lands in the character range 32 to 255.
            text += static_cast<char>(remainder + 32);
        }
    }
    return text;
}

std::string ByteRun(int count, int start) {
    std::string bytes;
    // Masking with 0xFF wraps the run, so ByteRun(3, 254) gives 254, 255, 0.
    for (int i = 0; i < count; ++i) bytes += static_cast<char>((start + i) & 0xFF);
    return bytes;
}

std::string RandomBytes(int count, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string Hex(std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}
