#pragma once
// What the input list shows for a row: the file's name after its folder,
// with ">" in front while the monitor watches it, and the bytes scanned.

#include <cstdint>
#include <string>
#include <string_view>

// "12 M" above 167,772,160 bytes (or beyond 32 bits), "34 K" above 1,024,
// else the count and a blank.
std::string InputSizeText(int64_t scanned);
// The name after the last "/", ">" before it when monitored.
std::string InputShownName(std::string_view path, bool monitored);
