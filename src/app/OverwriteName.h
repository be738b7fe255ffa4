#pragma once
// The file name as the overwrite and merge prompt shows it: a long path keeps
// only its end, starting at a folder boundary where there is one.

#include <cstddef>
#include <string>
#include <string_view>

// Characters (not bytes) of a name the prompt shows whole.
inline constexpr std::size_t kOverwriteNameChars = 30;

// The path when it has at most 30 characters; otherwise its last 30
// characters, cut further to begin at the first "/" after their first
// character when there is one, with "..." in front. Characters are counted
// in UTF-8 and a multi-byte sequence is never split.
std::string ShortenedOverwriteName(std::string_view path);
