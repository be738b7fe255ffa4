#pragma once
// The one way an input enters the program: open dialog, drop, paste, command
// line and single-instance requests all hand a path to ProcessInputFile. A
// folder gives its files (one level), a symbolic link its target; an input
// already processed is refused; one scan files the parts into the
// catalogue, and the input gets its row in the input list.

#include <functional>
#include <string>

#include "core/scan/ScanOptions.h"

class CInputList;
struct CScanRange;
class IHost;
class MyCObArray;

// What input processing works on. The window owns all of it; the hooks are
// its work after a scan that filed something.
struct CInputContext {
    CInputContext(MyCObArray& catalogue, IHost& host, CInputList& inputs)
        : m_catalogue(catalogue), m_host(host), m_inputs(inputs) {}

    MyCObArray& m_catalogue;
    IHost& m_host;  // beeps, prompts, status text, the abort and batch flags
    CInputList& m_inputs;
    CScanOptions m_scanOptions;
    bool m_bSortFiles = false;    // "SortFiles": rows inserted in sorted order
    bool m_bAutoMonitor = false;  // "AutoMonitor": new rows are monitored

    // Refreshes the output list from the catalogue (which runs the
    // catalogue's FinalPass). Without it the catalogue's FinalPass runs
    // alone, so names and statuses are settled all the same.
    std::function<void()> m_onRefreshOutputList;
    // The stream-extraction pass over the output list; the window runs it
    // when stream extraction is on. Not called after an aborted scan.
    std::function<void()> m_onStreamExtractPass;
};

// Processes a file, a folder or a symbolic link. fromFolder is true only for
// the files a folder gives; callers pass false. Returns the number of
// records filed (summed over a folder's files), 0 for nothing found, a
// missing path or a duplicate let pass, -1 when the user chose Cancel (a
// list of inputs stops there), or the scan's negative result when memory
// ran out.
int ProcessInputFile(const std::string& path, bool fromFolder, CInputContext& context);

// Scans an input again from the end of the part before its last one (the
// last part may have been cut short when the input was read before; from
// the start when it has fewer than two parts) up to stopOffset (0: its
// end). range, when given, gets where the scan ended. Returns the scan's
// result.
int RescanFromLastPart(const std::string& path, CInputContext& context, int64_t stopOffset,
                       CScanRange* range = nullptr);
