/*
 * Wraps a POSIX descriptor in the file interface the rest of the program expects. Open translates
 * flags through PosixFlags and reports failure only through the optional CFileException record,
 * without throwing. Read, Write, Flush, Close and the Raw helpers throw instead, building the
 * exception from errno through ThrowLastError. An m_hFile of -1 means closed, and each throwing
 * call checks it first. open, read and write retry on EINTR.
 */
#include "platform/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

CFile::~CFile() {
    // With m_bCloseOnDelete false the descriptor is left open; close errors are not reported here.
    if (m_hFile >= 0 && m_bCloseOnDelete) ::close(m_hFile);
}

int CFile::PosixFlags(unsigned flags) {
    int posix = 0;
    // The low two bits choose the access mode; the value 3 falls to read-only.
    switch (flags & 3) {
        case modeWrite:
            posix = O_WRONLY;
            break;
        case modeReadWrite:
            posix = O_RDWR;
            break;
        default:
            posix = O_RDONLY;
            break;
    }
    if (flags & modeNoInherit) posix |= O_CLOEXEC;
    if (flags & modeCreate) {
        posix |= O_CREAT;
        // modeCreate alone truncates an existing file; with modeNoTruncate its contents stay.
        // typeText and typeBinary set nothing.
        if (!(flags & modeNoTruncate)) posix |= O_TRUNC;
    }
    if (flags & modeCreateNew) posix |= O_CREAT | O_EXCL;
    // Sharing modes have no POSIX counterpart: files are always shared.
    return posix;
}

bool CFile::Open(const std::string& path, unsigned flags, CFileException* error) {
    // Reopening closes the old descriptor first, without throwing.
    if (m_hFile >= 0) Abort();
    m_strFileName = path;
    int fd;
    do {
        fd = ::open(path.c_str(), PosixFlags(flags), 0666);
    } while (fd < 0 && errno == EINTR);
    // Only a read-only open can succeed on a folder: one for writing fails
    // with EISDIR by itself, and needs no look at what it opened (a batch
    // run opens an output for every file it writes).
    if (fd >= 0 && (PosixFlags(flags) & O_ACCMODE) == O_RDONLY) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            fd = -1;
            // Set so that the record below reports EISDIR, which maps to accessDenied.
            errno = EISDIR;
        }
    }
    if (fd < 0) {
        if (error) {
            error->m_lOsError = errno;
            error->m_cause = CFileException::OsErrorToCause(errno);
            error->m_strFileName = path;
        }
        return false;
    }
    m_hFile = fd;
    m_bCloseOnDelete = true;
    return true;
}

unsigned CFile::Read(void* data, unsigned count) {
    if (m_hFile < 0) throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    auto* p = static_cast<char*>(data);
    unsigned done = 0;
    // Short reads are continued until count bytes arrive or read returns 0 at the end of the file.
    while (done < count) {
        ssize_t n = ::read(m_hFile, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowLastError();
        }
        if (n == 0) break;
        done += static_cast<unsigned>(n);
    }
    return done;
}

void CFile::Write(const void* data, unsigned count) {
    if (m_hFile < 0) throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    const auto* p = static_cast<const char*>(data);
    unsigned done = 0;
    while (done < count) {
        ssize_t n = ::write(m_hFile, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ThrowLastError();
        }
        done += static_cast<unsigned>(n);
    }
}

void CFile::Flush() {
    // fsync failures with EINVAL or EROFS (descriptors that cannot be synced) are ignored.
    if (m_hFile >= 0 && ::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        ThrowLastError();
}

void CFile::Close() {
    if (m_hFile >= 0) {
        int fd = m_hFile;
        // Cleared before closing, so that after a throw the object is closed and a second Close
        // does nothing. EINTR from close is not reported.
        m_hFile = -1;
        if (::close(fd) != 0 && errno != EINTR) ThrowLastError();
    }
}

void CFile::Abort() {
    if (m_hFile >= 0) ::close(m_hFile);
    m_hFile = -1;
}

int64_t CFile::RawSeek(int64_t offset, int origin) {
    if (m_hFile < 0) throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    // Any origin other than current or end seeks from the beginning.
    int whence = origin == current ? SEEK_CUR : origin == end ? SEEK_END : SEEK_SET;
    off_t pos = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (pos < 0) ThrowLastError();
    return pos;
}

int64_t CFile::RawLength() const {
    struct stat st {};
    if (m_hFile < 0) throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    if (::fstat(m_hFile, &st) != 0) ThrowLastError();
    return st.st_size;
}

void CFile::RawTruncate(int64_t length) {
    if (m_hFile < 0) throw CFileException(CFileException::invalidFile, EBADF, m_strFileName);
    if (::ftruncate(m_hFile, static_cast<off_t>(length)) != 0) ThrowLastError();
}

void CFile::ThrowLastError() const {
    CFileException::ThrowOsError(errno, m_strFileName);
}
