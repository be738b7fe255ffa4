#pragma once
// Desktop entry files by their ids. An entry's id is its path below an
// applications folder with "/" turned into "-" ("kde/foo.desktop" is
// "kde-foo.desktop"); of several files with one id, the one in the most
// important folder counts.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The file of the id in the first folder that has one; empty when none has.
std::string FindDesktopFile(std::string_view id, const std::vector<std::string>& folders);

// Every "*.desktop" file below one applications folder, as (id, path),
// ordered by id.
std::vector<std::pair<std::string, std::string>> ListDesktopFiles(const std::string& folder);
