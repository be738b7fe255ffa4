/*
 * Gives the version numbers from the build and formats the About box's version line.
 */
#include "app/ProgramVersion.h"

#include "core/MessageIds.h"
#include "core/StringTable.h"

CProgramVersion ProgramVersion() {
    return {QDX_VERSION_MAJOR, QDX_VERSION_MINOR, QDX_VERSION_PATCH};
}

std::string AboutVersionLine(const CProgramVersion& version) {
    std::string minor = std::to_string(version.nMinor);
    // Example: minor 5 becomes "05", and 12 stays "12".
    if (minor.size() < 2) minor.insert(0, 2 - minor.size(), '0');
    return std::string(LoadString(MSG_PROGRAM_VERSION)) + std::to_string(version.nMajor) + "." +
           minor;
}
