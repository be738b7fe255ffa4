/*
 * Keeps the output list's rows in step with the catalogue. Refresh first drops each row whose node
 * is gone or is due to be listed again, and leaves a mark on the node for every selected one. It
 * then runs the catalogue's final pass and hands each node due for listing to ListNode, which
 * builds the node's rows and turns the marks back into selection. The node's m_nListState and
 * m_aMarks carry state between these steps. AddRow places each row and returns its index, which
 * feeds the counts in the returned COutputRefresh.
 */
#include "app/OutputRows.h"

#include <algorithm>

#include "app/InputList.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/Naming.h"
#include "core/catalogue/SortInfo.h"

std::string_view COutputRow::Name() const {
    const std::string_view text = m_strText;
    // With no tab, as in a row that shows only a subject, find returns npos and the whole text is
    // the name.
    return text.substr(0, text.find('\t'));
}

std::string OutputSizeText(long long estimateKB) {
    // Negative estimates show as "< 1K" too.
    if (estimateKB <= 0) return "\t< 1K";
    return "\t~ " + std::to_string(estimateKB) + "K";
}

void COutputRows::RemoveAt(int index) {
    m_aRows.erase(m_aRows.begin() + index);
}

COutputRefresh COutputRows::Refresh(MyCObArray& catalogue, bool full, bool sorted, bool streamOn) {
    COutputRefresh done;
    // Rows of changed nodes go; a selected row leaves its mark on the node
    // so that the row made for the same name again is selected too.
    for (size_t i = 0; i < m_aRows.size();) {
        COutputRow& row = m_aRows[i];
        CSortInfo* node = row.m_pNode;
        if (!node || !catalogue.ContainsNode(node)) {
            m_aRows.erase(m_aRows.begin() + static_cast<std::ptrdiff_t>(i));
            ++done.nDeleted;
            continue;
        }
        // In a partial refresh, rows of nodes that are not marked changed stay as they are.
        if (!full && node->m_nStatus != STATUS_CHANGED) {
            ++i;
            continue;
        }
        // Setting the list state back to 0 makes the second loop list this node again.
        if (!full) node->m_nListState = 0;
        const std::string_view name = row.Name();
        const auto& names = node->Names();
        // The mark is the name's index in Names(); ListNode compares it with k when it rebuilds
        // row k.
        const auto found = std::find(names.begin(), names.end(), name);
        if (found != names.end()) {
            if (row.m_bSelected)
                node->m_aMarks.push_back(static_cast<unsigned>(found - names.begin()));
        } else if (name != node->Subject()) {
            ++i;
            continue;
        }
        m_aRows.erase(m_aRows.begin() + static_cast<std::ptrdiff_t>(i));
        ++done.nDeleted;
    }
    if (full) {
        // A full refresh also counts and drops every row that outlived the loop, so every node
        // gets fresh rows.
        done.nDeleted += GetSize();
        m_aRows.clear();
    }

    // The final pass runs after the stale rows are gone and before any node is listed.
    catalogue.FinalPass();

    for (int n = 0; n < catalogue.GetSize(); ++n) {
        CSortInfo& node = *catalogue.GetAt(n);
        if (!full && node.m_nListState > 0) continue;
        // Example: a node at state 0 with streamOn becomes 2, and a node already at 1 or 2 that a
        // full refresh lists again becomes 1.
        node.m_nListState = node.m_nListState == 0 && streamOn ? 2 : 1;
        ListNode(catalogue, node, sorted, done);
    }
    return done;
}

void COutputRows::ListNode(MyCObArray& catalogue, CSortInfo& node, bool sorted,
                           COutputRefresh& done) {
    auto note = [&done](int index) {
        ++done.nAdded;
        // Only the lowest index is kept. A row inserted before an earlier new one pushes that one
        // down, so the minimum is still the first new row.
        if (done.nFirstAdded < 0 || index <= done.nFirstAdded) done.nFirstAdded = index;
    };
    if (node.NameCount() == 0) {
        // A node with no names shows at most its subject, with no size, no part and no selection.
        node.m_nStatus = STATUS_NO_START;
        if (!node.Subject().empty()) {
            COutputRow row;
            row.m_strText = node.Subject();
            row.m_pNode = &node;
            note(AddRow(std::move(row), sorted));
        }
        node.m_aMarks.clear();
        return;
    }
    for (int k = 0; k < node.NameCount(); ++k) {
        CFInfo* part = node.NamedPartAt(k);
        std::string name = node.NameAt(k);
        CFInfo* first = node.GetSize() > 0 ? node.GetAt(0) : nullptr;
        // An empty name is generated only when the node's first part has both starts and ends, and
        // it is stored on that first part, not on part.
        if (name.empty() && first && first->m_nStarts > 0 && first->m_nEnds > 0) {
            name = MakeName(catalogue, first->m_nDataType, {}, first);
            node.SetPartFileName(first, name);
        }
        COutputRow row;
        // Example: an empty name gives the row text "undefined\t< 1K" when the estimate is 0.
        row.m_strText = name.empty() ? std::string("undefined") : name;
        row.m_strText += OutputSizeText(node.EstimateKB(k, node.NameAt(k)));
        row.m_pNode = &node;
        row.m_pPart = part;
        // Selection comes back only for the indexes marked in Refresh. Clearing the marks
        // afterwards keeps them out of later refreshes.
        row.m_bSelected = std::find(node.m_aMarks.begin(), node.m_aMarks.end(),
                                    static_cast<unsigned>(k)) != node.m_aMarks.end();
        note(AddRow(std::move(row), sorted));
    }
    node.m_aMarks.clear();
}

int COutputRows::AddRow(COutputRow row, bool sorted) {
    auto at = m_aRows.end();
    // upper_bound puts a new row after any rows with equal text, and gives the right place only
    // when the rows are already in ListSortsBefore order. Without sorting, rows go to the end.
    if (sorted)
        at = std::upper_bound(m_aRows.begin(), m_aRows.end(), row,
                              [](const COutputRow& a, const COutputRow& b) {
                                  return ListSortsBefore(a.m_strText, b.m_strText);
                              });
    at = m_aRows.insert(at, std::move(row));
    return static_cast<int>(at - m_aRows.begin());
}
