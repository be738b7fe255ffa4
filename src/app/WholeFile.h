#pragma once
// Reading a whole file into memory, for the few places that hand a file on
// as one piece (the Clipboard input, the clipboard's copy of a text).

#include <optional>
#include <string>

class IHost;

// The whole file; nullopt after reporting to host why it could not be read.
std::optional<std::string> ReadWholeFile(const std::string& path, IHost& host);
