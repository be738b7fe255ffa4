#pragma once
// A command line run without a window: scan the inputs, then extract every
// output (with --extract) or list what was found.

#include <ostream>

struct CCommandLine;
class CSettings;

// Whether each stream shows the log's colours.
struct CBatchColours {
    bool m_bLog = false;
    bool m_bErrors = false;
};

// Colours for a stream: only on a terminal, not when NO_COLOR is set to
// anything but the empty text, and not when TERM is "dumb".
bool ColoursWanted(bool terminal, const char* noColor, const char* term);

// Returns the exit status: 0 when every output was written and every input
// read, 1 when any output failed, kept decoding errors, was left alone as an
// existing file, or an input could not be read; 128 + the signal after an
// interrupt (130 for Ctrl+C). Lines that report errors go to errors, the
// others to log; every line ends in LF. One run a process: the catalogue
// it builds is left to the process's end.
int RunBatch(const CCommandLine& commandLine, const CSettings& settings, std::ostream& log,
             std::ostream& errors, const CBatchColours& colours);
