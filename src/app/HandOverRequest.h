#pragma once
// A window start hands its files to a copy that runs already instead of
// opening a second window: the command line becomes one request of the
// command language, [open("/abs/path")] per file.

#include <optional>
#include <string>

struct CCommandLine;

// The request for the files the command line names, in order: wildcards
// are expanded here and relative paths are made absolute against
// workingFolder, since the running copy has a working folder of its own.
// "--outdir" is not sent: a window start does not extract, and the folder
// only matters for an extraction.
// Nothing when this start opens its own window instead: no file named (or a
// pattern that matches none), the clipboard to be read, an uninstall, the
// standard input "-" (only this process can read it), a path with a double
// quote (the command language has no way to carry one), or a request longer
// than the channel takes.
std::optional<std::string> HandOverRequest(const CCommandLine& commandLine,
                                           const std::string& workingFolder);
