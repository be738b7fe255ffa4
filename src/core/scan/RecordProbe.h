#pragma once
// Whether a file holds anything the scanner would list (an encoded file or
// a kept message), found by a full scan whose records are counted and
// thrown away: nothing joins a catalogue, no output row appears, nothing is
// logged or reported.

#include <string>

struct CScanOptions;

// True when the scan of path files at least one record.
bool FileHoldsRecords(const std::string& path, CScanOptions& options);
