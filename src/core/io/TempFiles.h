#pragma once
// Temporary files in the working folder ("~QDX" + a number from 0 to 8191 +
// ".TMP") and the test whether a folder can take new files. Names come from
// a pseudo-random generator seeded once; files are created exclusively, so a
// file or link that already has the name is never opened, followed or reused.

#include <functional>
#include <string>

#include "platform/FileException.h"

// "~QDX" + number + ".TMP".
std::string TempFileName(unsigned number);

// Creates a new, empty file "~QDX<n>.TMP" in folder (readable and writable by
// the user only) and returns its full path. Up to 256 names are tried; an
// empty result means none could be created, and error (when given) then
// holds the cause: the last clash, or the first failure that is not a clash.
std::string MakeTempFile(const std::string& folder, CFileException* error = nullptr);

// The system's temporary folder: $TMPDIR, else /tmp, without a trailing "/".
std::string DefaultWorkingFolder();

// Results of TestFolder.
enum FolderTest : int {
    FOLDER_MISSING = 0,    // not an existing folder
    FOLDER_READ_ONLY = 1,  // exists, but no file can be created in it
    FOLDER_WRITABLE = 2,
};
// Tries to create (and deletes again) a file "~TMP<n>.TMP" in path.
int TestFolder(const std::string& path);

// Where the numbers of the names come from (masked to 0..8191 by the
// callers). Tests install a fixed sequence; nullptr restores the generator.
void SetTempNumberSource(std::function<unsigned()> source);

// Called with the path of every temporary file MakeTempFile has just
// created; nullptr (the default) calls nothing. The batch run's test pause
// uses it.
void SetTempFileCreatedHook(std::function<void(const std::string&)> hook);
