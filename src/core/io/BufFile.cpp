/*
 * Buffered file on top of CFile. Writes gather in a pooled block and go to the descriptor when it
 * fills, or on flush, seek and close. Reads fill a pooled block that serves single bytes, whole
 * lines and line views, counting binary and text bytes as they pass. m_llOsPos follows the
 * descriptor's position, so the logical position is derived from it plus pending writes or minus
 * unread bytes. m_llOwnLength is the length this object has written when the open emptied the
 * file, -1 otherwise. An optional read-ahead thread can stand in for plain reads, and it is
 * dropped before the descriptor is closed or reopened.
 */
#include "core/io/BufFile.h"

#include "core/io/BlockPool.h"
#include "core/io/FileNames.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include "core/io/ByteLanes.h"
#include "core/io/ReadAhead.h"

// Both blocks come from this thread's pool; their old contents are never read, since only written
// or filled bytes are used.
CBufFile::CBufFile()
    : m_pWriteBuf(block_pool::Take(kWriteBufSize)), m_pReadBuf(block_pool::Take(kReadBufSize)) {}

CBufFile::~CBufFile() {
    m_pReadAhead.reset();  // its thread reads the descriptor the base closes
    // The blocks go back to the pool for the next file rather than to the heap.
    block_pool::Give(std::move(m_pWriteBuf), kWriteBufSize);
    block_pool::Give(std::move(m_pReadBuf), kReadBufSize);
}

// Path and flags are kept so ReopenReadWrite can open the same file again.
bool CBufFile::Open(const std::string& path, unsigned flags, CFileException* error) {
    m_strReopenName = path;
    m_nOpenFlags = flags;
    m_pReadAhead.reset();
    if (!CFile::Open(path, flags, error)) return false;
    m_llOsPos = 0;
    const bool emptied = (flags & modeCreate) && !(flags & modeNoTruncate);
    // When the open creates or empties the file, everything in it is written through this object,
    // so its own length starts at 0. modeCreate with modeNoTruncate keeps the old bytes, which
    // gives -1 (unknown).
    m_llOwnLength = emptied || (flags & modeCreateNew) ? 0 : -1;
    return true;
}

bool CBufFile::ReopenReadWrite(CFileException* error) {
    return Open(m_strReopenName, modeReadWrite | shareDenyNone, error);
}

// ---------------------------------------------------------------- writing

void CBufFile::WritePending() {
    // m_nWriteLast is the index of the last pending byte, -1 when none: 10 pending bytes make it
    // 9, so n is 10.
    if (m_nWriteLast < 0) return;
    unsigned n = static_cast<unsigned>(m_nWriteLast + 1);
    m_nWriteLast = -1;
    CFile::Write(m_pWriteBuf.get(), n);
    m_llOsPos += n;
    if (m_llOwnLength >= 0) m_llOwnLength = std::max(m_llOwnLength, m_llOsPos);
}

void CBufFile::Write(const void* data, unsigned count) {
    // Data that would take the buffer past kBlockSize - 1 bytes goes straight to the descriptor
    // after the pending bytes, not through the buffer. Write itself neither checks IsOpen nor
    // counts bytes; PutChars does both.
    if (m_nWriteLast + 1 + static_cast<int64_t>(count) > kBlockSize - 1) {
        WritePending();
        CFile::Write(data, count);
        m_llOsPos += count;
        if (m_llOwnLength >= 0) m_llOwnLength = std::max(m_llOwnLength, m_llOsPos);
        return;
    }
    std::memcpy(m_pWriteBuf.get() + m_nWriteLast + 1, data, count);
    m_nWriteLast += static_cast<int32_t>(count);
}

void CBufFile::PutChar(int byte) {
    if (!IsOpen()) throw CFileException(CFileException::invalidFile, EBADF, GetFilePath());
    auto b = static_cast<uint8_t>(byte);
    // The buffer is written out once it holds kBlockSize bytes, so there is always room for this
    // one.
    m_pWriteBuf[++m_nWriteLast] = b;
    if (IsBinaryByte(b))
        ++m_nBinaryBytes;
    else
        ++m_nTextBytes;
    if (m_nWriteLast + 1 >= kBlockSize) WritePending();
}

void CBufFile::PutChars(const void* data, unsigned count) {
    PutChars(data, count, CountBinaryBytes(static_cast<const uint8_t*>(data), count));
}

// The caller supplies the binary count; it must not exceed count, or the unsigned text count
// wraps.
void CBufFile::PutChars(const void* data, unsigned count, unsigned binary) {
    if (!IsOpen()) throw CFileException(CFileException::invalidFile, EBADF, GetFilePath());
    Write(data, count);
    m_nBinaryBytes += binary;
    m_nTextBytes += count - binary;
}

// Returns space for count bytes in the write buffer, flushing first when they would not fit within
// kWriteBufSize. The caller fills it and then must call PutMade with the bytes actually made.
uint8_t* CBufFile::PutRoom(unsigned count) {
    if (!IsOpen()) throw CFileException(CFileException::invalidFile, EBADF, GetFilePath());
    if (m_nWriteLast + 1 + static_cast<int64_t>(count) > kWriteBufSize) WritePending();
    return m_pWriteBuf.get() + m_nWriteLast + 1;
}

// Commits bytes made in the PutRoom space; they reach the descriptor once the buffer holds
// kBlockSize bytes.
void CBufFile::PutMade(unsigned count, unsigned binaryCount) {
    m_nWriteLast += static_cast<int32_t>(count);
    m_nBinaryBytes += binaryCount;
    m_nTextBytes += count - binaryCount;
    if (m_nWriteLast + 1 >= kBlockSize) WritePending();
}

void CBufFile::Flush() {
    WritePending();
    CFile::Flush();
}

void CBufFile::Close() {
    WritePending();
    // The position is kept so GetPosition64 still answers after the close.
    if (IsOpen()) m_nClosedPos = GetPosition64();
    m_pReadAhead.reset();
    CFile::Close();
    EmptyReadBuffer();
}

void CBufFile::Abort() {
    // Pending bytes are dropped, not written.
    m_nWriteLast = -1;
    m_pReadAhead.reset();
    CFile::Abort();
    EmptyReadBuffer();
}

// ---------------------------------------------------------------- positions

void CBufFile::EmptyReadBuffer() {
    m_nReadPos = 0;
    m_nReadCount = 0;
}

int64_t CBufFile::GetLength64() {
    // Pending bytes are not on disk yet: with a raw length of 1000, m_llOsPos at 1000 and 24
    // pending, the length is 1024.
    int64_t pending = m_nWriteLast + 1;
    return std::max(RawLength(), m_llOsPos + pending);
}

int64_t CBufFile::GetPosition64(bool raw) {
    if (!IsOpen()) return m_nClosedPos;
    if (raw) return m_llOsPos;
    // After a fill the descriptor stands past the buffered bytes. For a 300-byte file read from 0,
    // m_llOsPos is 300; with m_nReadPos at 100 the result is 300 + 100 - 300 = 100.
    if (m_nReadCount > 0) return m_llOsPos + m_nReadPos - m_nReadCount;
    return m_llOsPos + (m_nWriteLast + 1);
}

int64_t CBufFile::Seek64(int64_t offset, int origin) {
    WritePending();
    // The low two flag bits hold the access mode. For a read-only file, a seek from the start that
    // lands inside the buffered bytes only moves m_nReadPos.
    if ((m_nOpenFlags & 3) == modeRead && origin == begin && m_nReadCount > 0) {
        int64_t current = GetPosition64();
        // Forward within the buffer: with current 100, m_nReadPos 100, m_nReadCount 300 and offset
        // 250, 150 + 100 < 300 gives m_nReadPos 250.
        if (offset >= current && offset - current + m_nReadPos < m_nReadCount) {
            m_nReadPos += static_cast<uint32_t>(offset - current);
            return offset;
        }
        // Backward within the buffer: with current 100, m_nReadPos 100 and offset 40, 60 < 100
        // gives m_nReadPos 40.
        if (offset < current && current - offset < m_nReadPos) {
            m_nReadPos -= static_cast<uint32_t>(current - offset);
            return offset;
        }
    }
    // A relative seek counts from the logical position, not the read-ahead.
    if (origin == current) {
        offset += GetPosition64();
        origin = begin;
    }
    // Any other seek drops the buffer and clears the end flag. The read-ahead thread restarts at
    // the new position so that its data follows on from there.
    EmptyReadBuffer();
    m_bReadEnd = false;
    m_llOsPos = RawSeek(offset, origin);
    if (m_pReadAhead) m_pReadAhead->Restart(m_llOsPos);
    return m_llOsPos;
}

int64_t CBufFile::SeekToEnd64() {
    return Seek64(0, end);
}

void CBufFile::SetLength64(int64_t length) {
    Seek64(length, begin);
    RawTruncate(length);
    // An own length that is known follows the truncation.
    if (m_llOwnLength >= 0) m_llOwnLength = length;
}

int64_t CBufFile::OwnLength() const {
    // -1 stays unknown; otherwise pending bytes past the last recorded end count too.
    return m_llOwnLength < 0 ? -1 : std::max(m_llOwnLength, m_llOsPos + m_nWriteLast + 1);
}

// ---------------------------------------------------------------- reading

bool CBufFile::FillReadBuffer() {
    // A short read counts as end of data; no further fill is tried until a seek clears the flag.
    if (m_bReadEnd) return false;
    unsigned n = ReadInput(m_pReadBuf.get(), kBlockSize);
    m_llOsPos += n;
    m_nReadCount = n;
    m_nReadPos = 0;
    if (n < static_cast<unsigned>(kBlockSize)) m_bReadEnd = true;
    return n > 0;
}

uint32_t CBufFile::CountBinaryBytes(const uint8_t* p, size_t n) {
    uint32_t binary = 0;
    size_t i = 0;
#if defined(__SSE2__)
    byte_lanes::CLaneCounter binaryLanes;
    for (; i + 16 <= n; i += 16)
        binaryLanes.Add(
            byte_lanes::Binary(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i))));
    if (i < n && n >= 16) {
        // The last partial block: the final 16 bytes again, with the lanes
        // counted above masked off.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
        // seen is how many lanes at the front of the reloaded block were already counted. With n
        // 20 the loop stops at i 16 and bytes 4 to 19 are loaded; seen is 12, so only bytes 16 to
        // 19 are added.
        const int seen = static_cast<int>(16 - (n - i));
        binaryLanes.Add(_mm_and_si128(byte_lanes::Binary(v), byte_lanes::From(seen)));
        i = n;
    }
    binary += binaryLanes.Total();
#endif
    // This loop finishes the rest: all bytes without SSE2, or when n is under 16.
    for (; i < n; ++i) binary += IsBinaryByte(p[i]) ? 1 : 0;
    return binary;
}

int CBufFile::GetChar() {
    if (m_nReadPos >= m_nReadCount && !FillReadBuffer()) return -1;
    if (m_nReadPos >= m_nReadCount) return -1;
    uint8_t b = m_pReadBuf[m_nReadPos++];
    if (IsBinaryByte(b))
        ++m_nBinaryBytes;
    else
        ++m_nTextBytes;
    return b;
}

void CBufFile::UngetChar(int byte) {
    // When a byte was taken from the buffer it is still there, so the read position just steps
    // back and the argument is not used. The counters keep the byte either way.
    if (m_nReadPos > 0) {
        --m_nReadPos;
        return;
    }
    // At the buffer's start the byte is put in front by shifting the buffer up one, if there is
    // room.
    if (byte >= 0 && m_nReadCount < static_cast<uint32_t>(kReadBufSize - 1)) {
        std::memmove(m_pReadBuf.get() + 1, m_pReadBuf.get(), m_nReadCount);
        m_pReadBuf[0] = static_cast<uint8_t>(byte);
        ++m_nReadCount;
    }
}

// Copies bytes up to the first CR or LF, but no more than max or than the buffer holds, and counts
// them. The line end is left unread at m_nReadPos.
int CBufFile::CopyLineBytes(char* out, int max) {
    const uint8_t* start = m_pReadBuf.get() + m_nReadPos;
    const int avail = static_cast<int>(std::min<uint32_t>(m_nReadCount - m_nReadPos, max));
    int n = 0;
    uint32_t binary = 0;
    bool found = false;
#if defined(__SSE2__)
    // The line end is searched for and the binary bytes counted in the same
    // pass, sixteen bytes at a time; every line of every input and output
    // comes through here.
    byte_lanes::CLaneCounter binaryLanes;
    for (; n + 16 <= avail; n += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + n));
        const __m128i isBinary = byte_lanes::Binary(v);
        const unsigned ends = byte_lanes::Bits(byte_lanes::LineEnd(v));
        if (ends) {
            // The lowest set bit is the first line end; only the lanes before it are counted.
            const int k = __builtin_ctz(ends);
            binaryLanes.Add(_mm_and_si128(isBinary, byte_lanes::Before(k)));
            n += k;
            found = true;
            break;
        }
        binaryLanes.Add(isBinary);
    }
    binary += binaryLanes.Total();
#endif
    // The rest of the search, or all of it without SSE2, is done byte by byte.
    if (!found)
        for (; n < avail && start[n] != '\n' && start[n] != '\r'; ++n)
            binary += IsBinaryByte(start[n]) ? 1 : 0;
    std::memcpy(out, start, static_cast<size_t>(n));
    m_nBinaryBytes += binary;
    m_nTextBytes += static_cast<uint32_t>(n) - binary;
    m_nReadPos += static_cast<uint32_t>(n);
    return n;
}

// Stores the line end that begins with the CR or LF just taken; returns the
// number of bytes stored, which always equals the bytes consumed.
int CBufFile::StoreTerminator(char* out, int first) {
    int next = GetChar();
    if (first == '\n') {
        // LF CR is stored the other way round, as CR LF.
        if (next == '\r') {
            out[0] = '\r';
            out[1] = '\n';
            return 2;
        }
        if (next >= 0) UngetChar(next);
        out[0] = '\n';
        return 1;
    }
    // first is CR
    if (next == '\n') {
        out[0] = '\r';
        out[1] = '\n';
        return 2;
    }
    // With CR CR LF all three bytes are kept as they came.
    if (next == '\r') {
        int third = GetChar();
        if (third == '\n') {
            out[0] = '\r';
            out[1] = '\r';
            out[2] = '\n';
            return 3;
        }
        // A lone CR ends this line; the second CR starts the next one.
        if (third >= 0) UngetChar(third);
        UngetChar('\r');
        out[0] = '\n';
        return 1;
    }
    // A lone CR is stored as LF, and the byte after it is put back.
    if (next >= 0) UngetChar(next);
    out[0] = '\n';
    return 1;
}

// Stores at most capacity - 1 bytes and a zero. *ended is true at a line end or the end of data,
// and false when the limit cut a piece of a longer line. nullptr comes only when nothing was
// stored and the data has ended.
char* CBufFile::ReadLine(char* buffer, int capacity, int* length, bool* ended) {
    if (!buffer) return nullptr;
    const int limit = capacity - 1;
    int stored = 0;
    bool done = false;
    while (stored < limit && !done) {
        if (m_nReadPos < m_nReadCount) {
            stored += CopyLineBytes(buffer + stored, limit - stored);
            // At the limit the loop stops; with the buffer used up, the byte-wise path below
            // refills it.
            if (stored >= limit || m_nReadPos >= m_nReadCount) continue;
            // The common line ends, decided inside the buffer: LF not followed
            // by CR, and CR LF. Every other case takes the byte-wise path.
            const uint8_t* p = m_pReadBuf.get() + m_nReadPos;
            // The fast path needs both bytes in the buffer to decide. Its line-end bytes are
            // counted as text here, because CopyLineBytes stopped before them.
            if (m_nReadPos + 1 < m_nReadCount &&
                ((p[0] == '\n' && p[1] != '\r') || (p[0] == '\r' && p[1] == '\n'))) {
                const int n = p[0] == '\n' ? 1 : 2;
                std::memcpy(buffer + stored, p, static_cast<size_t>(n));
                stored += n;
                m_nReadPos += static_cast<uint32_t>(n);
                m_nTextBytes += static_cast<uint32_t>(n);
                done = true;
                continue;
            }
        }
        int c = GetChar();
        if (c < 0) {
            done = true;
        } else if (c == '\n' || c == '\r') {
            stored += StoreTerminator(buffer + stored, c);
            done = true;
        } else {
            buffer[stored++] = static_cast<char>(c);
        }
    }
    buffer[stored] = '\0';
    if (length) *length = stored;
    if (ended) *ended = done;
    if (stored > 0) return buffer;
    return m_bReadEnd ? nullptr : buffer;
}

char* CBufFile::PeekLine(char* buffer, int capacity, int* length) {
    // The line is read and then the position before it restored; for a read-only file this usually
    // just moves m_nReadPos back.
    int64_t pos = GetPosition64();
    char* result = ReadLine(buffer, capacity, length, nullptr);
    Seek64(pos, begin);
    return result;
}

namespace {

// Index of the first CR or LF in n bytes, or n when there is none.
size_t FirstLineEnd(const uint8_t* p, size_t n) {
#if defined(__SSE2__)
    return byte_lanes::FirstLineEnd(p, n);
#else
    for (size_t i = 0; i < n; ++i)
        if (p[i] == '\n' || p[i] == '\r') return i;
    return n;
#endif
}

// The length of the line end at q (left bytes known there, all of them when
// the data ends) when ReadLine stores it as it stands: LF not followed by
// CR, CR LF, CR CR LF. 0 for the others, which it stores in another form.
int ViewableTerminator(const uint8_t* q, size_t left) {
    if (q[0] == '\n') return left > 1 && q[1] == '\r' ? 0 : 1;
    if (left > 1 && q[1] == '\n') return 2;
    if (left > 2 && q[1] == '\r' && q[2] == '\n') return 3;
    return 0;
}

}  // namespace

bool CBufFile::ReadLineView(CLineView& line, int capacity) {
    return LineView(line, capacity, true);
}

bool CBufFile::PeekLineView(CLineView& line, int capacity) {
    return LineView(line, capacity, false);
}

// Gives a view straight into the read buffer when the line and its line end, in the form ReadLine
// would store them, lie there. Any other case is copied by CopiedLineView. Views leave the binary
// and text counts unchanged.
bool CBufFile::LineView(CLineView& line, int capacity, bool advance) {
    // The compaction below keeps a whole line and its line end in the
    // buffer only when a line is well below the block's size.
    if (capacity < 2 || capacity > kBlockSize / 4) return CopiedLineView(line, capacity, advance);
    const size_t limit = static_cast<size_t>(capacity - 1);
    for (;;) {
        const uint8_t* p = m_pReadBuf.get() + m_nReadPos;
        const size_t avail = m_nReadCount - m_nReadPos;
        const size_t k = FirstLineEnd(p, std::min(avail, limit));
        size_t take = 0;
        bool ended = true;
        // Lines longer than limit come out in pieces of limit bytes, as ReadLine gives them.
        if (k == limit) {
            // No line end in the first limit bytes: a piece of the line.
            take = limit;
            ended = false;
        } else if (k < avail && (k + 2 < avail || m_bReadEnd)) {
            const int terminator = ViewableTerminator(p + k, avail - k);
            if (terminator == 0) return CopiedLineView(line, capacity, advance);
            take = k + static_cast<size_t>(terminator);
        } else if (k == avail && m_bReadEnd) {
            // The last line, without a line end.
            if (avail == 0) return false;
            take = avail;
        } else {
            // The line or its line end runs on past the bytes read.
            ReadOnBehindUnread();
            continue;
        }
        line.text = reinterpret_cast<const char*>(p);
        line.length = static_cast<int>(take);
        line.ended = ended;
        // A peek leaves m_nReadPos where it was, so the next read returns the same line.
        if (advance) m_nReadPos += static_cast<uint32_t>(take);
        return true;
    }
}

// Moves the unread bytes to the front and fills the rest of the block behind them, so a line that
// crosses the block's end lies in one piece. m_llOsPos grows with the bytes read, which keeps
// GetPosition64 right.
bool CBufFile::ReadOnBehindUnread() {
    if (m_bReadEnd) return false;
    const uint32_t unread = m_nReadCount - m_nReadPos;
    std::memmove(m_pReadBuf.get(), m_pReadBuf.get() + m_nReadPos, unread);
    const unsigned want = static_cast<unsigned>(kBlockSize) - unread;
    const unsigned n = ReadInput(m_pReadBuf.get() + unread, want);
    m_llOsPos += n;
    m_nReadPos = 0;
    m_nReadCount = unread + n;
    if (n < want) m_bReadEnd = true;
    return n > 0;
}

unsigned CBufFile::ReadInput(void* data, unsigned count) {
    // Without a read-ahead thread this is a plain read. The thread's error is put into errno and
    // thrown through ThrowLastError.
    if (!m_pReadAhead) return CFile::Read(data, count);
    int error = 0;
    const unsigned n = m_pReadAhead->Read(data, count, &error);
    if (error != 0) {
        errno = error;
        ThrowLastError();
    }
    return n;
}

void CBufFile::ReadAheadOnThread() {
    // Only for a read-only file that has no thread yet and where read-ahead is allowed. The thread
    // starts at m_llOsPos so that its data continues the bytes already buffered.
    if (!IsOpen() || (m_nOpenFlags & 3) != modeRead || m_pReadAhead || !ReadAheadAllowed()) return;
    // Reads at an offset need a regular file.
    struct stat info {};
    if (::fstat(m_hFile, &info) != 0 || !S_ISREG(info.st_mode)) return;
    try {
        m_pReadAhead = std::make_unique<CReadAhead>(m_hFile, m_llOsPos);
    } catch (const std::exception&) {
        // No thread or memory to be had: plain reads serve as well.
        m_pReadAhead.reset();
    }
}

bool CBufFile::CopiedLineView(CLineView& line, int capacity, bool advance) {
    // The copy buffer only grows; the two extra bytes give room beyond capacity.
    if (m_nLineCopyCapacity < capacity) {
        m_lineCopy = std::make_unique<char[]>(static_cast<size_t>(capacity) + 2);
        m_nLineCopyCapacity = capacity;
    }
    const uint32_t binary = m_nBinaryBytes;
    const uint32_t text = m_nTextBytes;
    int length = 0;
    bool ended = false;
    const int64_t back = GetPosition64();
    // The counters are put back after the read, so a copied view counts no bytes, like a direct
    // one.
    const char* got = ReadLine(m_lineCopy.get(), capacity, &length, &ended);
    if (!advance) Seek64(back, begin);
    m_nBinaryBytes = binary;
    m_nTextBytes = text;
    if (!got) return false;
    line.text = got;
    line.length = length;
    line.ended = ended;
    return true;
}

// ---------------------------------------------------------------- whole-file helpers

void CBufFile::AppendTo(CBufFile& target) {
    // Taken before the seek below writes the pending bytes, and GetLength64 counts them too.
    int64_t remaining = GetLength64();
    target.SeekToEnd64();
    Seek64(0, begin);
    std::unique_ptr<uint8_t[]> block(new uint8_t[kBlockSize]);
    while (remaining > 0) {
        unsigned want = static_cast<unsigned>(std::min<int64_t>(remaining, kBlockSize));
        unsigned got = ReadInput(block.get(), want);
        m_llOsPos += got;
        // A zero-byte read ends the copy early.
        if (got == 0) break;
        target.WriteBlock(block.get(), got);
        remaining -= got;
    }
    m_nWriteLast = -1;
    Seek64(0, begin);
}

bool CBufFile::FillRange(int64_t start, int64_t end, uint8_t byte) {
    if (end < start || !IsOpen()) return false;
    // A file shorter than start is first extended to start, so the range follows on from its end.
    if (start > GetLength64()) SetLength64(start);
    Seek64(start, begin);
    std::unique_ptr<uint8_t[]> block(new uint8_t[kBlockSize]);
    std::memset(block.get(), byte, kBlockSize);
    // end - start bytes are written, in blocks of at most kBlockSize: start 100 and end 150 give
    // 50 bytes.
    for (int64_t left = end - start; left > 0;) {
        unsigned n = static_cast<unsigned>(std::min<int64_t>(left, kBlockSize));
        WriteBlock(block.get(), n);
        left -= n;
    }
    return true;
}

bool CBufFile::GetFileStatus64(const std::string& path, CFileStatus64& status) {
    struct stat st {};
    bool found = ::stat(path.c_str(), &st) == 0;
    // A colon at index 3 or later may start a stream suffix on other systems;
    // on Linux a colon is a plain name character, so the cut is only a fallback.
    if (!found) {
        auto colon = path.find(':', 3);
        if (colon == std::string::npos || ::stat(path.substr(0, colon).c_str(), &st) != 0)
            return false;
    }
    status.m_mtime = st.st_mtime;
    // The change time is filled from the modification time as well, and a zero access time falls
    // back to it.
    status.m_ctime = st.st_mtime;
    status.m_atime = st.st_atime ? st.st_atime : st.st_mtime;
    status.m_size = st.st_size;
    uint8_t attr = 0;
    // 0x10 marks a directory, 0x01 a file with no write bit for anyone, and 0x02 a name starting
    // with a dot other than "." and "..".
    if (S_ISDIR(st.st_mode)) attr |= 0x10;
    if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) attr |= 0x01;
    const std::string_view base = FileNameOf(path);
    if (!base.empty() && base[0] == '.' && base != "." && base != "..") attr |= 0x02;
    status.m_attribute = attr & 0x7F;
    return true;
}
