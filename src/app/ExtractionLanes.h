#pragma once
// How the outputs of one batch extraction may be shared out among threads:
// the nodes of the catalogue grouped into lanes, each lane run in catalogue
// order by one thread, different lanes side by side. Outputs that write the
// same file (their names equal but for letter case) share a lane, so the
// second finds the first's file as a single run would. A run in which
// outputs could meet in other ways stays on one thread.

#include <string>
#include <vector>

class MyCObArray;
struct CCatalogueSettings;

// What the run does besides writing new files.
struct CExtractionRunTraits {
    bool bOverwrite = false;        // existing files are replaced or merged into
    bool bAppendAll = false;        // every output goes into one file
    bool bChooseDuplicate = false;  // the user picks duplicate parts
    bool bClipboardInUse = false;   // a Clipboard file exists already
    bool bForce8 = false;           // names are shaped to 8.3
};

struct CExtractionLanes {
    // Empty when the run must stay on one thread; else every node index
    // once, each lane ascending, the lanes ordered by their first index.
    std::vector<std::vector<int>> aLanes;
    // Why the run stays on one thread, for tests and tracing.
    std::string strSerialReason;
};

CExtractionLanes PlanExtractionLanes(const MyCObArray& catalogue,
                                     const CExtractionRunTraits& traits);
