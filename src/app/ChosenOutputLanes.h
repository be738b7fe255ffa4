#pragma once
// Which of the outputs chosen in the window may be written side by side:
// the lanes of the catalogue (ExtractionLanes.h) carried over to the
// chosen outputs, in the order they were chosen. Nothing that could ask
// the user before a file is written runs beside others: a run writes new
// files only, each under a path of its own, with every output's start
// found and no Save Raw.

#include <string>
#include <vector>

#include "app/ExtractionLanes.h"

class CSortInfo;
class MyCObArray;

// One output of the window's list: its node and the index of its name.
struct CChosenOutput {
    const CSortInfo* pNode = nullptr;
    int nRow = 0;
};

// The file the driver writes the output to: in destination, or with "*"
// in the folder of its input file (the current folder when it has none).
std::string ChosenOutputPath(const CSortInfo& node, int row, const std::string& destination);

// Lanes of indices into outputs (each lane ascending, the lanes ordered by
// their first index), or empty with the reason the run stays on one
// thread. traits.bOverwrite is not asked: no output's file may exist.
CExtractionLanes PlanChosenOutputLanes(const MyCObArray& catalogue,
                                       const std::vector<CChosenOutput>& outputs,
                                       const std::string& destination, bool raw,
                                       CExtractionRunTraits traits);
