#pragma once
// The exception thrown by the file layer. Its causes are the ones the
// scanner, the extraction driver and the error reports speak of.

#include <exception>
#include <string>

class CFileException : public std::exception {
  public:
    enum Cause {
        none = 0,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    CFileException() = default;
    CFileException(int cause, long osError, std::string fileName)
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName)) {}

    const char* what() const noexcept override;

    // Maps a POSIX errno value to the cause it stands for.
    static int OsErrorToCause(int osError);
    // Throws an exception built from an errno value and the file's path.
    [[noreturn]] static void ThrowOsError(int osError, const std::string& fileName);

    int m_cause = none;
    long m_lOsError = 0;
    std::string m_strFileName;
};
