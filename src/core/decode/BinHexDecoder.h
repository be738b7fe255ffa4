#pragma once
// The BinHex 4.0 decoder. The extraction collects the encoded characters of
// all parts of a file (between the opening and the closing ":") into a
// temporary file; this decoder reads them as one stream through three layers
// (six-bit groups, run-length expansion at 0x90, CRC-16), checks the header
// and fork CRCs and writes one fork of the Macintosh file: the data fork
// whenever it is not empty, else the resource fork.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CBufFile;

// Results of decoding one collected stream.
enum BinHexResult : int {
    BINHEX_WROTE_DATA_FORK = 1,
    BINHEX_WROTE_RESOURCE_FORK = 2,
    BINHEX_NOT_DECODED = 0,    // no opening ":" or a wrong header CRC (message 123)
    BINHEX_SHORT = -1,         // the data end too early (message 310)
    BINHEX_BAD_FORK_CRC = -2,  // a fork fails its CRC (message 312)
};

// The Macintosh file header at the start of the stream.
struct CBinHexHeader {
    std::string m_strName;  // at most 63 bytes kept
    uint8_t m_nVersion = 0;
    char m_szType[4] = {0, 0, 0, 0};
    char m_szCreator[4] = {0, 0, 0, 0};
    uint16_t m_nFlags = 0;
    uint32_t m_nDataLength = 0;
    uint32_t m_nResourceLength = 0;
};

// True for the 64 characters of the BinHex alphabet and for ":" (the marks
// that open and close the data), the characters the collection keeps.
bool IsBinHexChar(int c);

// CRC-16 with the polynomial 0x1021, most significant bit first, from 0; the
// value equals the bit-by-bit register after the bytes and two zero bytes.
uint16_t BinHexCrc16(uint16_t crc, const uint8_t* data, size_t n);

// Receives the bytes of the fork being written, in blocks.
using BinHexSink = std::function<void(const uint8_t* data, size_t n)>;

// Decodes collected characters held in memory (they must start with ":").
// header, when given, receives what was read of the header.
int DecodeBinHexText(std::string_view chars, const BinHexSink& sink,
                     CBinHexHeader* header = nullptr);

// Decodes the collected characters of tempPath into output (nothing is
// written when output is absent), then deletes tempPath whatever happened.
// Returns a BinHexResult; -1 also when tempPath cannot be opened. Write
// failures of output throw CFileException as every output write does.
int DecodeBinHexFile(const std::string& tempPath, CBufFile* output,
                     CBinHexHeader* header = nullptr);

// The message a result is reported with (0 for the results that wrote a fork).
int BinHexResultMessage(int result);
