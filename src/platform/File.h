#pragma once
// A byte file with 64-bit positions over POSIX descriptors, shaped like the
// class-library file the rest of the program was designed around: open flags,
// an exception record on open, and exceptions for failed reads and writes.

#include <cstdint>
#include <string>

#include "platform/FileException.h"

class CFile {
  public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        // Creates the file only where no file of the name is (O_EXCL): the
        // open fails with EEXIST when one is, dangling links included.
        modeCreateNew = 0x10000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // Opens the path; never throws. On failure fills the record when given.
    virtual bool Open(const std::string& path, unsigned flags, CFileException* error = nullptr);
    // Reads up to count bytes (fewer only at the end of the file); throws on failure.
    virtual unsigned Read(void* data, unsigned count);
    // Writes all count bytes; throws on failure.
    virtual void Write(const void* data, unsigned count);
    virtual void Flush();
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();

    bool IsOpen() const { return m_hFile >= 0; }
    const std::string& GetFilePath() const { return m_strFileName; }

    // Translates the open flags into POSIX open(2) flags.
    static int PosixFlags(unsigned flags);

  protected:
    // Moves the descriptor's pointer; throws on failure.
    int64_t RawSeek(int64_t offset, int origin);
    int64_t RawLength() const;
    void RawTruncate(int64_t length);
    [[noreturn]] void ThrowLastError() const;

    int m_hFile = -1;
    bool m_bCloseOnDelete = true;
    std::string m_strFileName;
};
