#pragma once
// The buffered file through which every input is read and every output is
// written: 64 KB read and write buffers, 64-bit positions, a line reader that
// reports each line with its exact byte count, one-line look-ahead, byte
// push-back, and counters of binary and text bytes.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "platform/File.h"

class CReadAhead;

// The directory-entry facts of one file.
struct CFileStatus64 {
    time_t m_ctime = 0;  // creation
    time_t m_mtime = 0;  // last modification
    time_t m_atime = 0;  // last access
    int64_t m_size = 0;
    uint8_t m_attribute = 0;  // read-only 0x01, hidden 0x02, folder 0x10
};

class CBufFile : public CFile {
  public:
    static constexpr int kBlockSize = 65535;               // one read or write block
    static constexpr int kWriteBufSize = 65536;            // write buffer
    static constexpr int kReadBufSize = kBlockSize + 256;  // block plus push-back room

    CBufFile();
    ~CBufFile() override;

    bool Open(const std::string& path, unsigned flags, CFileException* error = nullptr) override;
    void Write(const void* data, unsigned count) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    int64_t GetLength64();
    // The length of a file this handle created or emptied at its open, as
    // its own writes made it (no system call); -1 for any other file, whose
    // length only the system knows.
    int64_t OwnLength() const;
    void WriteBlock(const void* data, unsigned count) { Write(data, count); }
    int64_t GetPosition64(bool raw = false);
    int64_t Seek64(int64_t offset, int origin);
    int64_t SeekToEnd64();
    void SetLength64(int64_t length);

    // Reads one line of at most capacity - 1 bytes into buffer, which must
    // hold capacity + 2 bytes. Returns the buffer, or nullptr at the end of
    // the data. length receives the bytes consumed (terminator included),
    // ended whether the line (not just a piece of it) is complete.
    char* ReadLine(char* buffer, int capacity, int* length = nullptr, bool* ended = nullptr);
    // Reads the next line and goes back, so that ReadLine returns it again.
    char* PeekLine(char* buffer, int capacity, int* length = nullptr);

    // A line for readers that only look at it, with exactly the bytes,
    // length and ended that ReadLine gives for the same capacity. text
    // points into the read buffer when the line and its line end lie whole
    // there as ReadLine stores them, and into a copy of the file's own
    // otherwise (LF CR, a lone CR). It is not zero-terminated, and it is
    // valid until the next read, peek or seek. The byte counters are left
    // alone: they count what is written.
    struct CLineView {
        const char* text = nullptr;
        int length = 0;
        bool ended = false;
    };
    // False at the end of the data.
    bool ReadLineView(CLineView& line, int capacity);
    // The next line as ReadLineView gives it, without moving on. A line that
    // runs past the block moves the unread bytes to the buffer's start and
    // reads on behind them, so that a peek never reads a block twice.
    bool PeekLineView(CLineView& line, int capacity);

    int GetChar();
    void UngetChar(int byte);
    void PutChar(int byte);
    // Writes count bytes as that many PutChar calls would, counters included,
    // in one block (decoders that produce whole runs of bytes). A decoder
    // that has counted the binary bytes on its way passes their number.
    void PutChars(const void* data, unsigned count);
    void PutChars(const void* data, unsigned count, unsigned binary);

    // For producers that make their bytes in place (the line decoders: a
    // copy of bytes just stored by vector code stalls, and Write would leave
    // them uncounted): room for count bytes (at most kWriteBufSize) at the end
    // of the write buffer, then the bytes actually made there, of which
    // binaryCount are binary. They are counted exactly as PutChar would count
    // them. Room beyond the bytes made may be scribbled on; nothing else may
    // be written between the two calls.
    uint8_t* PutRoom(unsigned count);
    void PutMade(unsigned count, unsigned binaryCount);

    // An input read from start to end: the next blocks are read on a thread
    // of their own while this one works (see ReadAhead.h). Only for files
    // opened for reading; a seek goes on reading ahead from its position.
    void ReadAheadOnThread();
    bool ReadsAhead() const { return m_pReadAhead != nullptr; }

    bool ReopenReadWrite(CFileException* error = nullptr);
    void AppendTo(CBufFile& target);
    bool FillRange(int64_t start, int64_t end, uint8_t byte);
    static bool GetFileStatus64(const std::string& path, CFileStatus64& status);

    uint32_t BinaryBytes() const { return m_nBinaryBytes; }
    uint32_t TextBytes() const { return m_nTextBytes; }
    unsigned OpenFlags() const { return m_nOpenFlags; }

    // 0x80 and above, and 0x01 to 0x06, are binary; everything else is text.
    static constexpr bool IsBinaryByte(uint8_t b) { return b >= 0x80 || (b >= 0x01 && b <= 0x06); }
    static uint32_t CountBinaryBytes(const uint8_t* p, size_t n);

  private:
    bool FillReadBuffer();
    void WritePending();
    void EmptyReadBuffer();
    // Copies bytes up to a CR or LF (or max bytes) from the read buffer.
    int CopyLineBytes(char* out, int max);
    int StoreTerminator(char* out, int first);
    bool LineView(CLineView& line, int capacity, bool advance);
    // The rare lines whose stored form differs from their bytes, through
    // ReadLine into m_lineCopy.
    bool CopiedLineView(CLineView& line, int capacity, bool advance);
    // Moves the unread bytes to the buffer's start and fills the rest.
    bool ReadOnBehindUnread();
    // Reads as CFile::Read does, from the read-ahead thread when there is one.
    unsigned ReadInput(void* data, unsigned count);

    std::string m_strReopenName;
    std::unique_ptr<uint8_t[]> m_pWriteBuf;
    std::unique_ptr<uint8_t[]> m_pReadBuf;
    std::unique_ptr<CReadAhead> m_pReadAhead;
    int32_t m_nWriteLast = -1;
    uint32_t m_nReadPos = 0;
    uint32_t m_nReadCount = 0;
    unsigned m_nOpenFlags = 0;
    bool m_bReadEnd = false;
    uint32_t m_nBinaryBytes = 0;
    uint32_t m_nTextBytes = 0;
    int64_t m_nClosedPos = 0;
    // The descriptor's pointer as we last moved it, so that logical
    // positions need no system call.
    int64_t m_llOsPos = 0;
    // The length of a file created or emptied at the open; -1 for others.
    int64_t m_llOwnLength = -1;
    std::unique_ptr<char[]> m_lineCopy;
    int m_nLineCopyCapacity = 0;
};
