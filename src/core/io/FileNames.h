#pragma once
// Small path operations shared by extraction and the rest of the program:
// creating folder paths, keeping file names within the system's limit,
// splitting paths, file sizes, zero-padded numbers, and the two command-line
// helpers of the launcher. No state.

#include <cstdint>
#include <string>
#include <string_view>

// Results of CreateFolderPath.
enum CreateFolderResult : int {
    FOLDER_CREATED = 0,          // created, or already there
    FOLDER_BAD_CHARACTERS = -1,  // empty, or a character outside the allowed set
    FOLDER_NOT_ABSOLUTE = -2,    // does not start at the root
    FOLDER_LEVEL_FAILED = -3,    // a level could not be made, or is a file
    FOLDER_PARENT_MISSING = -4,  // the system reports a parent level as missing
};

// Creates every missing level of an absolute folder path. Allowed are the
// letters, digits, "_^$~!#%&-{}@`'()." , "/", ":" and the blank, and the
// bytes of UTF-8 sequences.
int CreateFolderPath(const std::string& path);

// The longest file name the system takes, in bytes.
inline constexpr size_t kMaxNameBytes = 255;

// Shortens the file name of path in place when it is longer than the limit:
// the stem is cut (never inside a UTF-8 sequence) while a run of digits at
// its end and the extension are kept. Returns true when the path changed.
bool ShortenLongPath(std::string& path);

// The size of the file, -1 when its status cannot be read.
int64_t GetFileSize64(const std::string& path);

// Whether anything (a file, a folder, a dangling link) has this name.
bool PathExists(const std::string& path);

// The process's working folder; "." when it cannot be read.
std::string CurrentFolder();

// Everything up to and with the last "/"; empty for a bare name.
std::string_view FolderOf(std::string_view path);
// What follows the last "/"; the whole path when it has none.
std::string_view FileNameOf(std::string_view path);
// folder: FolderOf(path); name: FileNameOf(path).
void SplitPath(std::string_view path, std::string& folder, std::string& name);

// value in decimal; a width from 1 to 16 pads the digits with zeros to that
// width, with a minus sign in front of them.
std::string NumberText(int64_t value, int width);

// The program part of a command line: leading blanks skipped; a quoted
// program without its quotes; otherwise up to and with the first ".exe" (any
// case), or the first word. Unless plain is set, a command starting with
// "rundll32" gives "rundll32" with its first argument.
std::string ProgramOfCommand(std::string_view command, bool plain);

// The command with its first "%1" replaced by path. In a quoted "%1" the
// quotes are kept when path contains a blank and dropped otherwise.
std::string FillCommand(std::string_view commandTemplate, std::string_view path);
