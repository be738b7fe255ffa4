#pragma once
// The rows of the output list: one per output file of the catalogue, with
// its name and approximate size ("picture.jpg\t~ 120K"), the node and the
// part that carries the name, and whether the row is selected. The
// catalogue stays the one source of truth; Refresh brings the rows in line
// with it after every change, as the list box of the main window shows them.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CFInfo;
class CSortInfo;
class MyCObArray;

struct COutputRow {
    std::string m_strText;  // name, a tab and the size estimate
    CSortInfo* m_pNode = nullptr;
    CFInfo* m_pPart = nullptr;  // the part that carries the name
    bool m_bSelected = false;

    // The row's name: its text up to the tab.
    std::string_view Name() const;
};

// What a refresh did, for keeping the list's scroll position.
struct COutputRefresh {
    int nAdded = 0;
    int nDeleted = 0;
    // Index of the first row added, -1 when none was.
    int nFirstAdded = -1;
};

class COutputRows {
  public:
    int GetSize() const { return static_cast<int>(m_aRows.size()); }
    bool IsEmpty() const { return m_aRows.empty(); }
    COutputRow& GetAt(int index) { return m_aRows.at(static_cast<size_t>(index)); }
    const COutputRow& GetAt(int index) const { return m_aRows.at(static_cast<size_t>(index)); }
    const std::vector<COutputRow>& Rows() const { return m_aRows; }
    void RemoveAt(int index);
    void Append(COutputRow row) { m_aRows.push_back(std::move(row)); }
    void Clear() { m_aRows.clear(); }

    // Brings the rows in line with the catalogue, running its final pass.
    // A partial refresh re-lists only the nodes that changed (status 0) or
    // are new; a full one lists every node again. Selected rows stay
    // selected through their node's marks. sorted: rows go in sorted order
    // ("SortFiles"); streamOn: nodes listed now wait for the stream pass.
    COutputRefresh Refresh(MyCObArray& catalogue, bool full, bool sorted, bool streamOn);

  private:
    // Lists one node: a row per output name, or its subject alone when it
    // has none.
    void ListNode(MyCObArray& catalogue, CSortInfo& node, bool sorted, COutputRefresh& done);
    int AddRow(COutputRow row, bool sorted);

    std::vector<COutputRow> m_aRows;
};

// The size shown after an output's name: "\t~ 12K", or "\t< 1K" for an
// estimate of 0.
std::string OutputSizeText(long long estimateKB);
