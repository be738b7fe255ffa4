#pragma once
// A command line run without a window: scan the inputs, then extract every
// output (with --extract) or list what was found.

#include <ostream>

struct CCommandLine;
class CSettings;

// Returns the exit status: 0 when every output was written, 1 when any
// failed or kept decoding errors, 2 for bad usage.
int RunBatch(const CCommandLine& commandLine, const CSettings& settings, std::ostream& log,
             std::ostream& errors, bool ansiColours);
