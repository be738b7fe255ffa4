/*
 * Runs inputs through the core as one command would: the constructor ties the extractor to this
 * run's catalogue, host and options, Scan fills the catalogue and then makes its final pass, and
 * ExtractAll hands each name of each node to the extractor in turn.
 */
#include "core/extract/ExtractRun.h"

#include "core/catalogue/SortInfo.h"
#include "core/scan/Scanner.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

CExtractRun::CExtractRun(CHeadlessHost& host)
    : m_host(host), m_catalogue(&host), m_extractor(m_catalogue, host, m_options) {
    m_extractor.SetScanOptions(&m_scanOptions);
}

void CExtractRun::Scan(const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs) {
        m_catalogue.AddInputFile(input);
        ScanInputFile(input, m_catalogue, &m_host, m_scanOptions);
    }
    // The final pass runs once, only after every input has been added and scanned.
    m_catalogue.FinalPass();
}

std::vector<int> CExtractRun::ExtractAll(const fs::path& folder, bool raw, int firstNode) {
    fs::create_directories(folder);
    std::vector<int> results;
    // One decision, shared through a pointer by every request of this call, starts at
    // OVERWRITE_ALL.
    int decision = OVERWRITE_ALL;
    // GetSize is read again on each round, so nodes added during extraction are reached too.
    for (int n = firstNode; n < m_catalogue.GetSize(); ++n) {
        CSortInfo* node = m_catalogue.GetAt(n);
        for (int k = 0; k < node->NameCount(); ++k) {
            ExtractRequest request;
            // Each name of the node is extracted by its row number.
            request.nRow = k;
            request.strDestination = folder.string();
            request.pOverwriteDecision = &decision;
            request.pNode = node;
            request.bRaw = raw;
            results.push_back(m_extractor.ExtractOutputFile(request));
        }
    }
    return results;
}

std::map<std::string, std::string> FilesIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadWholeFile(entry.path());
    return files;
}
