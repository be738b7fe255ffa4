/*
 * Decodes a BinHex stream that starts with ":", either from text in memory or from a temporary
 * file that is deleted afterwards. CBinHexReader stacks three layers: NextChar reads raw
 * characters and refills from the file, NextGroupByte turns four alphabet characters into three
 * bytes, and NextByte expands run-length codes and folds every delivered byte into a running CRC.
 * DecodeStream then reads the header, the data fork and the resource fork in that order, each
 * followed by a two-byte CRC checked against the running value reset at its start. Only one fork
 * goes to the sink.
 */
#include "core/decode/BinHexDecoder.h"

#include <unistd.h>

#include <array>
#include <vector>

#include "core/MessageIds.h"
#include "core/decode/BinHexRunLength.h"
#include "core/decode/SixBitTables.h"
#include "core/io/BufFile.h"

namespace {

// Table for a CRC-16 shifted most significant bit first; entry i is the register after feeding
// byte i into a zero register.
constexpr std::array<uint16_t, 256> MakeCrcTable() {
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i << 8;
        for (int k = 0; k < 8; ++k) c = (c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1;
        t[i] = static_cast<uint16_t>(c);
    }
    return t;
}
constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

constexpr size_t kNameKept = 63;
constexpr size_t kBlock = 65536;

// Delivers the decoded, expanded bytes of the stream and keeps their CRC.
class CBinHexReader {
  public:
    using Refill = std::function<size_t(uint8_t*, size_t)>;

    CBinHexReader(const uint8_t* data, size_t n, Refill refill)
        : m_pNext(data), m_pEnd(data + n), m_fnRefill(std::move(refill)) {}

    // The next byte of the expanded stream, -1 at its end.
    int NextByte() {
        // Copies left over from the last run come first, each counted in the CRC again.
        if (m_nRepeats > 0) {
            --m_nRepeats;
            return Deliver(m_runs.Last());
        }
        for (;;) {
            const int b = NextGroupByte();
            if (b < 0) return -1;
            // When Take returns zero nothing is delivered yet and the next group byte is read.
            const int n = m_runs.Take(static_cast<uint8_t>(b));
            if (n > 0) {
                m_nRepeats = n - 1;
                return Deliver(m_runs.Last());
            }
        }
    }

    // Reads n bytes big-endian into value; false at the end of the stream.
    bool ReadNumber(int n, uint32_t* value) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            const int b = NextByte();
            if (b < 0) return false;
            // Most significant byte first: the two bytes 0x00 0x01 read with n = 2 give 1.
            v = (v << 8) | static_cast<uint32_t>(b);
        }
        *value = v;
        return true;
    }

    uint16_t m_nCrc = 0;

  private:
    // Every byte handed out passes here, so the CRC covers exactly the expanded bytes read since
    // m_nCrc was last set to zero.
    int Deliver(uint8_t b) {
        m_nCrc = static_cast<uint16_t>((m_nCrc << 8) ^ kCrcTable[((m_nCrc >> 8) ^ b) & 0xFF]);
        return b;
    }

    int NextChar() {
        if (m_pNext == m_pEnd) {
            // Text input has no refill, so the end of the given characters is the end of the
            // stream.
            if (!m_fnRefill) return -1;
            if (m_vecBuffer.empty()) m_vecBuffer.resize(kBlock);
            const size_t n = m_fnRefill(m_vecBuffer.data(), m_vecBuffer.size());
            if (n == 0) {
                // Dropping the refill after a zero read keeps later calls from reading the file
                // again.
                m_fnRefill = nullptr;
                return -1;
            }
            m_pNext = m_vecBuffer.data();
            m_pEnd = m_pNext + n;
        }
        return *m_pNext++;
    }

    // The six-bit layer: four characters give three bytes. A character
    // outside the alphabet (the closing ":") or the end of the input ends
    // the stream, leaving what the characters before it complete.
    int NextGroupByte() {
        if (m_nGroupPos < m_nGroupValid) return m_aGroup[m_nGroupPos++];
        // Leftover group bytes were handed out above, so after the end every later call returns
        // -1.
        if (m_bEnded) return -1;
        int v[4] = {0, 0, 0, 0};
        int got = 0;
        for (; got < 4; ++got) {
            const int c = NextChar();
            const int value = c < 0 ? kInvalidSixBit : kBinHexTable[static_cast<uint8_t>(c)];
            if (value == kInvalidSixBit) {
                m_bEnded = true;
                break;
            }
            v[got] = value;
        }
        m_aGroup[0] = static_cast<uint8_t>((v[0] << 2) | (v[1] >> 4));
        m_aGroup[1] = static_cast<uint8_t>((v[1] << 4) | (v[2] >> 2));
        m_aGroup[2] = static_cast<uint8_t>((v[2] << 6) | v[3]);
        // Fewer than two characters complete no byte; two give one, three give two, four give
        // three. Example: two characters before the closing ":" yield one byte.
        m_nGroupValid = got < 2 ? 0 : got - 1;
        m_nGroupPos = 0;
        if (m_nGroupValid == 0) return -1;
        return m_aGroup[m_nGroupPos++];
    }

    const uint8_t* m_pNext;
    const uint8_t* m_pEnd;
    Refill m_fnRefill;
    std::vector<uint8_t> m_vecBuffer;
    uint8_t m_aGroup[3] = {0, 0, 0};
    int m_nGroupPos = 0;
    int m_nGroupValid = 0;
    bool m_bEnded = false;
    CBinHexRunExpander m_runs;  // the run-length layer
    int m_nRepeats = 0;         // copies of m_runs.Last() still to deliver
};

// Reads the header; returns 1 when its CRC holds, else a BinHexResult.
int ReadHeader(CBinHexReader& in, CBinHexHeader& h) {
    // Reset so that the header CRC covers the header bytes alone.
    in.m_nCrc = 0;
    const int nameLength = in.NextByte();
    if (nameLength < 0) return BINHEX_SHORT;
    h.m_strName.clear();
    for (int i = 0; i < nameLength; ++i) {
        const int b = in.NextByte();
        if (b < 0) return BINHEX_SHORT;
        // Name bytes past 63 are still read to keep the stream in step, but not kept.
        if (h.m_strName.size() < kNameKept) h.m_strName.push_back(static_cast<char>(b));
    }
    const int version = in.NextByte();
    if (version < 0) return BINHEX_SHORT;
    h.m_nVersion = static_cast<uint8_t>(version);
    uint32_t type = 0, creator = 0, flags = 0;
    if (!in.ReadNumber(4, &type) || !in.ReadNumber(4, &creator) || !in.ReadNumber(2, &flags) ||
        !in.ReadNumber(4, &h.m_nDataLength) || !in.ReadNumber(4, &h.m_nResourceLength))
        return BINHEX_SHORT;
    for (int i = 0; i < 4; ++i) {
        // Type and creator keep their most significant byte first: character i comes from bits 24
        // - 8i upward.
        h.m_szType[i] = static_cast<char>(type >> (24 - 8 * i));
        h.m_szCreator[i] = static_cast<char>(creator >> (24 - 8 * i));
    }
    h.m_nFlags = static_cast<uint16_t>(flags);
    // Taken before the stored CRC is read, since reading those two bytes through NextByte also
    // folds them into m_nCrc.
    const uint16_t computed = in.m_nCrc;
    uint32_t stored = 0;
    if (!in.ReadNumber(2, &stored)) return BINHEX_SHORT;
    return stored == computed ? 1 : BINHEX_NOT_DECODED;
}

// Reads one fork of length bytes, handing it to sink when given, and checks
// its CRC; returns 1 when sound, else a BinHexResult.
int ReadFork(CBinHexReader& in, uint32_t length, const BinHexSink* sink) {
    in.m_nCrc = 0;
    std::vector<uint8_t> block;
    // Output goes to the sink in blocks of up to kBlock bytes rather than byte by byte.
    if (sink) block.reserve(std::min<size_t>(length, kBlock));
    for (uint32_t i = 0; i < length; ++i) {
        const int b = in.NextByte();
        if (b < 0) {
            // A short fork still hands over what was read before reporting BINHEX_SHORT.
            if (sink && !block.empty()) (*sink)(block.data(), block.size());
            return BINHEX_SHORT;
        }
        if (sink) {
            block.push_back(static_cast<uint8_t>(b));
            if (block.size() == kBlock) {
                (*sink)(block.data(), block.size());
                block.clear();
            }
        }
    }
    if (sink && !block.empty()) (*sink)(block.data(), block.size());
    const uint16_t computed = in.m_nCrc;
    uint32_t stored = 0;
    if (!in.ReadNumber(2, &stored)) return BINHEX_SHORT;
    return stored == computed ? 1 : BINHEX_BAD_FORK_CRC;
}

// Everything after the opening ":".
int DecodeStream(CBinHexReader& in, const BinHexSink& sink, CBinHexHeader* header) {
    CBinHexHeader local;
    CBinHexHeader& h = header ? *header : local;
    int r = ReadHeader(in, h);
    if (r != 1) return r;
    // A Linux file has one fork: the data fork is the user's file whenever
    // there is one. Both forks are read, so that both CRCs are checked.
    const bool dataWritten = h.m_nDataLength > 0;
    r = ReadFork(in, h.m_nDataLength, dataWritten ? &sink : nullptr);
    if (r != 1) return r;
    r = ReadFork(in, h.m_nResourceLength, dataWritten ? nullptr : &sink);
    if (r != 1) return r;
    return dataWritten ? BINHEX_WROTE_DATA_FORK : BINHEX_WROTE_RESOURCE_FORK;
}

// Deletes the temporary file on every way out.
class CRemoveOnExit {
  public:
    explicit CRemoveOnExit(const std::string& path) : m_strPath(path) {}
    // Runs on every return of DecodeBinHexFile, even when the open fails; declared before temp
    // there, it is destroyed after temp.
    ~CRemoveOnExit() { ::unlink(m_strPath.c_str()); }
    CRemoveOnExit(const CRemoveOnExit&) = delete;
    CRemoveOnExit& operator=(const CRemoveOnExit&) = delete;

  private:
    // Only a reference: the string given must outlive the object, as tempPath does in
    // DecodeBinHexFile.
    const std::string& m_strPath;
};

}  // namespace

bool IsBinHexChar(int c) {
    // The range check lets values such as -1 from a failed read be tested without indexing outside
    // the table.
    return c == ':' ||
           (c >= 0 && c < 256 && kBinHexTable[static_cast<uint8_t>(c)] != kInvalidSixBit);
}

// Passing an earlier result as crc continues one CRC across several calls; each step is the same
// as in Deliver.
uint16_t BinHexCrc16(uint16_t crc, const uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; ++i)
        crc = static_cast<uint16_t>((crc << 8) ^ kCrcTable[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

int DecodeBinHexText(std::string_view chars, const BinHexSink& sink, CBinHexHeader* header) {
    if (chars.empty() || chars[0] != ':') return BINHEX_NOT_DECODED;
    const auto* p = reinterpret_cast<const uint8_t*>(chars.data());
    CBinHexReader in(p + 1, chars.size() - 1, nullptr);
    // Without a sink the forks are still read and their CRCs checked, through a sink that drops
    // the bytes.
    const BinHexSink discard = [](const uint8_t*, size_t) {};
    return DecodeStream(in, sink ? sink : discard, header);
}

int DecodeBinHexFile(const std::string& tempPath, CBufFile* output, CBinHexHeader* header) {
    CRemoveOnExit remove(tempPath);
    CFile temp;
    if (!temp.Open(tempPath, CFile::modeRead | CFile::shareDenyNone)) return BINHEX_SHORT;
    uint8_t first = 0;
    // The ":" is consumed here, so the reader starts after it with an empty buffer and fills it
    // through the refill.
    if (temp.Read(&first, 1) != 1 || first != ':') return BINHEX_NOT_DECODED;
    CBinHexReader in(nullptr, 0, [&temp](uint8_t* buf, size_t n) {
        return static_cast<size_t>(temp.Read(buf, static_cast<unsigned>(n)));
    });
    const BinHexSink sink = [output](const uint8_t* data, size_t n) {
        // A null output still lets decoding and the CRC checks run.
        if (output) output->PutChars(data, static_cast<unsigned>(n));
    };
    return DecodeStream(in, sink, header);
}

int BinHexResultMessage(int result) {
    switch (result) {
        case BINHEX_NOT_DECODED:
            return MSG_EXTRACT_ERROR;
        case BINHEX_SHORT:
            return MSG_UNEXPECTED_END;
        case BINHEX_BAD_FORK_CRC:
            return MSG_INVALID_CRC;
        // Success results and any other value map to 0.
        default:
            return 0;
    }
}
