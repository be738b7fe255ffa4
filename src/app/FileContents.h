#pragma once
// Whole files read and replaced safely: a file is never seen half written.
// The new text goes into a temporary file of the same folder, made
// exclusively, and is renamed over the old file, which keeps its mode. A
// symbolic link is followed, so that the file it names is replaced and the
// link stays.

#include <string>
#include <string_view>

// Reads the whole file into text. 0, or the errno of the failure (ENOENT
// for a missing file).
int ReadFileContents(const std::string& path, std::string& text);
// Replaces the file's contents (making the file when it is missing, not its
// folder). 0, or the errno of the failure; the file is then unchanged.
int ReplaceFileContents(const std::string& path, std::string_view text);

enum class EWriteResult { Failed, Unchanged, Written };
// Writes the file, making its folders, only when its text differs from
// text: a file that already holds it is left alone, not even touched.
EWriteResult WriteWhenDifferent(const std::string& path, std::string_view text);
