#pragma once
// Where a program named on a command line lives, as starting it would find
// it: a name without "/" in the folders of a search path, in order; an
// absolute path as it is. Only an executable regular file counts.

#include <string>
#include <string_view>

// The program's full path, or empty when it is not there. A relative path
// with a "/" is refused: it would depend on the current folder.
std::string ResolveProgram(std::string_view program, std::string_view searchPath);
