#pragma once
// File specifications from the command line: a path whose last part may hold
// "*" and "?". The program expands them itself, for shells that pass the
// pattern on quoted and for callers that hand over one text.

#include <string>
#include <string_view>
#include <vector>

// True when the last part of the path (after its last "/") holds "*" or "?".
bool HasWildcard(std::string_view spec);

// The files a specification names.
// Without wildcards: the specification itself, as given, whether or not it
// exists (whoever opens it decides what a missing file means).
// With wildcards: the entries of its folder whose names match the last part
// by the WildMatch rules, letter case significant as the file system compares
// names, hidden entries included. Folders (also through links) and the "."
// and ".." entries are left out, since they cannot be read as input files.
// Each path is the folder part as given followed by the name; an empty folder
// part means workingFolder. The list is in byte order of the names, so that
// a run is repeatable. An unreadable folder or no match gives an empty list.
std::vector<std::string> ExpandFileSpec(std::string_view spec, std::string_view workingFolder);
// The same with the process's current working folder.
std::vector<std::string> ExpandFileSpec(std::string_view spec);
