#pragma once
// Renaming output files from the output list: one row to a new name, the
// new names of several rows through wildcard patterns, and the subject a
// row's output is renamed from. The catalogue stays the one truth: the
// parts of the output take the new name and the node rebuilds its names;
// the row only follows.

#include <string>
#include <string_view>
#include <vector>

#include "app/OutputRows.h"
#include "core/catalogue/CatalogueSettings.h"

class CFInfo;

// Renames the output of the row: its parts from the one that carries the
// name take newName, the node rebuilds its name list, and the row shows
// the new name with its size and keeps its node, part and selection. False,
// with nothing changed, when newName is empty or the row's name already, or
// when the row carries no named part (an output without its start, listed
// by its subject).
bool RenameOutputRow(COutputRows& rows, int row, const std::string& newName);

struct CRowRename {
    int nRow = -1;
    std::string strNewName;
    bool operator==(const CRowRename&) const = default;
};

// The renames of a wildcard rename: for each of the rows whose name matches
// from, the name to gives it, cleaned; rows that would keep their name or
// get an empty one are left out.
std::vector<CRowRename> WildcardRenames(const COutputRows& rows, const std::vector<int>& selected,
                                        std::string_view from, std::string_view to,
                                        const CCatalogueSettings& settings);

// The part whose full subject names the row's output: the part that carries
// the name, else the node's first part (its second when the first is
// numbered 0). Null for a row without a node or parts.
const CFInfo* SubjectPartOfRow(const COutputRow& row);
