#pragma once
// Texts that many records carry alike (an input file's path, a sender's
// address) are kept once: a record holds a pointer to the shared text
// instead of a copy of its own. The shared texts live as long as the
// program.

#include <string>
#include <string_view>

// The shared text equal to text; safe to call from several threads.
const std::string& SharedText(std::string_view text);
