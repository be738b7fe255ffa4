/*
 * Turns errno values into the causes the file layer reports, and each cause into a fixed English
 * message. Both CFile and callers throw through ThrowOsError, which keeps the raw errno in
 * m_lOsError next to the mapped cause. Several errno values share one cause, and any value not
 * listed maps to generic.
 */
#include "platform/FileException.h"

#include <cerrno>

const char* CFileException::what() const noexcept {
    // Causes outside the list, generic included, give "file error".
    switch (m_cause) {
        case none:
            return "no error";
        case fileNotFound:
            return "file not found";
        case badPath:
            return "bad path";
        case tooManyOpenFiles:
            return "too many open files";
        case accessDenied:
            return "access denied";
        case invalidFile:
            return "invalid file";
        case removeCurrentDir:
            return "cannot remove the current folder";
        case directoryFull:
            return "folder full";
        case badSeek:
            return "bad seek";
        case hardIO:
            return "hardware I/O error";
        case sharingViolation:
            return "sharing violation";
        case lockViolation:
            return "lock violation";
        case diskFull:
            return "disk full";
        case endOfFile:
            return "end of file";
        default:
            return "file error";
    }
}

int CFileException::OsErrorToCause(int osError) {
    switch (osError) {
        case 0:
            return none;
        case ENOENT:
            return fileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EINVAL:
            return badPath;
        case EMFILE:
        case ENFILE:
            return tooManyOpenFiles;
        // EISDIR and EEXIST count as access denied, so opening a folder and an exclusive create
        // over an existing name both report accessDenied.
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case EEXIST:
            return accessDenied;
        case EBADF:
            return invalidFile;
        // EBUSY is reported as removeCurrentDir, whatever the call was.
        case EBUSY:
            return removeCurrentDir;
        case EMLINK:
            return directoryFull;
        case ESPIPE:
        case EOVERFLOW:
            return badSeek;
        case EIO:
            return hardIO;
        case ETXTBSY:
            return sharingViolation;
        case EDEADLK:
        case ENOLCK:
            return lockViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return diskFull;
        default:
            return generic;
    }
}

void CFileException::ThrowOsError(int osError, const std::string& fileName) {
    throw CFileException(OsErrorToCause(osError), osError, fileName);
}
