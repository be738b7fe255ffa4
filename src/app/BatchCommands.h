#pragma once
// Extraction of every output file, and the purge of finished outputs: the
// commands of command-line and single-instance runs.

#include <cstdint>
#include <functional>
#include <string>

class CExtractor;
class IHost;
class MyCObArray;

struct CExtractAllResult {
    int nWritten = 0;     // outputs written
    int nFailed = 0;      // outputs that failed, or were written with errors left
    int nSkipped = 0;     // outputs left alone: their files exist already
    int64_t llBytes = 0;  // bytes in the outputs written
};

// "1,234,567": a count with its thousands marked.
std::string GroupedNumber(int64_t number);

// How a batch extraction may share its outputs out among threads.
struct CExtractionThreads {
    // 1: one output after the other on the calling thread.
    int nThreads = 1;
    // Asked by the extraction threads at each of their pumps, from those
    // threads: true aborts the run as an abort of the host would.
    std::function<bool()> abortRequested;
    // Runs first on every thread the extraction starts.
    std::function<void()> onThreadStart;
};

// Extracts every output of the catalogue into destination ("*": the folder
// of each output's input file). Existing files are replaced when overwrite
// is set and left alone otherwise; nobody is asked. With overwrite, a
// multi-part strict yEnc output whose existing file has the full size is
// merged into, not replaced. The log gets a line for every output written
// (its path and size, and its name as sent when it was renamed), one for
// every existing file left alone, and at the end one line per failed
// output with its reason.
CExtractAllResult ExtractAll(MyCObArray& catalogue, CExtractor& extractor, IHost& host,
                             const std::string& destination, bool overwrite);
// The same on up to threads.nThreads threads: outputs that cannot meet are
// extracted side by side, each on a driver and host of its thread, and the
// log, the files and the counts come out as the one-thread run gives them
// (ExtractionLanes.h says which outputs may run side by side). An output
// whose decoded file would feed the Clipboard file, or change the scan
// settings, is extracted again on the calling thread with all after it.
CExtractAllResult ExtractAll(MyCObArray& catalogue, CExtractor& extractor, IHost& host,
                             const std::string& destination, bool overwrite,
                             const CExtractionThreads& threads);

// The statuses of the finished outputs a purge takes: incomplete, complete,
// and more parts than expected, as the last final pass found them.
bool IsPurgeableStatus(int status);

// Takes every finished output out of the catalogue: each output whose node
// the last final pass found incomplete, complete or with more parts than
// expected goes (RemoveOutput); outputs waiting for that pass and outputs
// whose start is missing stay. Runs with the batch flag set and restores it,
// then runs the final pass on what remains and refreshes the output list.
// Returns the number of outputs removed.
int PurgeOutputs(MyCObArray& catalogue, IHost& host);
