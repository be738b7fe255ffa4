#pragma once
// The program's version, as the build gives it (the project version of
// CMakeLists.txt), and the version line of the About box.

#include <string>

struct CProgramVersion {
    int nMajor = 0;
    int nMinor = 0;
    int nPatch = 0;
};

CProgramVersion ProgramVersion();

// "QDX32 for Windows V" followed by the major number, "." and the minor
// number with at least two digits: V0.01 for version 0.1.0.
std::string AboutVersionLine(const CProgramVersion& version);
