/*
 * Reads a file into one string block by block. Open errors and read exceptions are reported to the
 * host, and both return nullopt.
 */
#include "app/WholeFile.h"

#include "core/Host.h"
#include "core/Log.h"
#include "core/io/BufFile.h"

std::optional<std::string> ReadWholeFile(const std::string& path, IHost& host) {
    CBufFile file;
    CFileException error;
    try {
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, &error)) {
            ReportFileError(&host, error);
            return std::nullopt;
        }
        std::string bytes;
        char block[CBufFile::kBlockSize];
        for (;;) {
            const unsigned n = file.Read(block, sizeof block);
            // A read of 0 bytes marks the end of the file.
            if (n == 0) break;
            bytes.append(block, n);
        }
        return bytes;
    } catch (const CFileException& e) {
        ReportFileError(&host, e);
        return std::nullopt;
    }
}
