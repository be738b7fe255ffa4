#pragma once
// Stream extraction: while it is on, every output file that is newly listed
// is written into the stream folder without a dialog; an output still
// waiting for parts is written as far as its parts go and written again,
// whole, when they have come. The window runs a pass after every input it
// processed, after each monitor tick and when the mode is switched on.

#include <functional>
#include <string>

class CExtractor;
class COutputRows;
class IHost;
class MyCObArray;

struct CStreamPass {
    COutputRows& m_rows;
    MyCObArray& m_catalogue;
    CExtractor& m_extractor;
    IHost& m_host;
    std::string m_strFolder;  // "StreamDir"
    // Redraws one output row after its output was tried.
    std::function<void(int row)> m_onRowChanged;
};

// One pass over the output rows. A row is tried when its node was listed
// since the last pass (list state 2) or an earlier try must be repeated
// (FLAG_STREAMWAIT); rows excluded by FLAG_NOSTREAM, plain text and rows
// without a named part are passed. Afterwards every node counts as tried.
// Returns the number of outputs written.
int StreamExtractPass(const CStreamPass& pass);

// Switching stream extraction on for the outputs already listed: every row
// (all) or the selected rows are listed again to be tried by the next
// pass; without all, the unselected rows are excluded (FLAG_NOSTREAM).
// Returns whether any row was scheduled.
bool ScheduleListedOutputs(COutputRows& rows, MyCObArray& catalogue, bool all);

// Switching stream extraction off: no output counts as being written any
// more, and every exclusion is lifted.
void EndStreamExtraction(COutputRows& rows, MyCObArray& catalogue);
