#pragma once
// The window lives in a program of its own, beside this one: a batch run
// then starts without loading the window's libraries (they cost more time
// at start than a small extraction takes). This program hands a command
// line that needs the window to it, arguments unchanged.

#include <ostream>
#include <string>
#include <string_view>

// The window program's file name.
inline constexpr std::string_view kWindowProgramName = "qdx32win-window";

// The window program beside the given program path: the same folder,
// kWindowProgramName. Empty when the path has no folder.
std::string WindowProgramBeside(std::string_view programPath);

// Replaces this process by the window program beside the running one, with
// the same arguments. Returns only when that failed, after saying why on
// errors: the exit status to end with.
int RunWindowProgram(char** argv, std::ostream& errors);
