#pragma once
// One scan-and-extract run through the core, as a command would make it:
// the inputs scanned into a catalogue of their own, the final pass, then
// the driver once for every output file of the catalogue.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/HeadlessHost.h"
#include "core/catalogue/Catalogue.h"
#include "core/extract/Extractor.h"
#include "core/scan/ScanOptions.h"

class CExtractRun {
  public:
    explicit CExtractRun(CHeadlessHost& host);

    void Scan(const std::vector<std::string>& inputs);
    // Runs the driver for every output file of the nodes from firstNode on
    // (also those that extraction adds to the catalogue on the way) and
    // returns their results in order.
    std::vector<int> ExtractAll(const std::filesystem::path& folder, bool raw = false,
                                int firstNode = 0);

    CHeadlessHost& m_host;
    MyCObArray m_catalogue;
    CScanOptions m_scanOptions;
    CExtractOptions m_options;
    CExtractor m_extractor;
};

// The files of a folder by name, with their contents.
std::map<std::string, std::string> FilesIn(const std::filesystem::path& folder);
