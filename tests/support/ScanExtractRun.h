#pragma once
// The whole engine over one input file, wired as a batch run wires it:
// the scan into a catalogue on a headless host without log output, then the
// extraction of every output into a folder. The must-not-crash test and the
// scan fuzz target run the same code with the same option sets.

#include <string>

// The engine options a run is made with. Set 0 is the settings' defaults;
// the others switch on the options that take other roads through the
// scanner and the driver.
inline constexpr int kScanExtractOptionSets = 4;

struct CScanExtractResult {
    int nFiled = 0;           // records the scan filed (negative: out of memory)
    int nOutputs = 0;         // outputs: names, and nodes of parts without their start
    int nWritten = 0;         // outputs written without errors left
    int nFailed = 0;          // outputs that failed or kept errors
    bool bFileError = false;  // a file error reached the log (a write that failed)
};

// Scans input and extracts every output into the folder destination;
// temporary files are made in workingFolder (which they must leave empty).
CScanExtractResult RunScanAndExtract(const std::string& input, const std::string& destination,
                                     const std::string& workingFolder, int optionSet);
