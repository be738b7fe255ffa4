#pragma once
// The MIME types of a file extension as the desktop's MIME database knows
// them: the type its globs give, the type's aliases and its parent types.
// The generic byte-stream type is left out: every file is one, and the
// program for it (an archive manager, a hex viewer) is no opener of this
// file in particular.

#include <string>
#include <string_view>
#include <vector>

// Empty when the extension has no type of its own.
std::vector<std::string> MimeTypesOfExtension(std::string_view extension);
