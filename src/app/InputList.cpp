/*
 * Keeps the input rows in one vector, either appended or placed by ListSortsBefore so that a
 * sorted list stays sorted. The indexes that Add and Find return are positions in that vector, and
 * they shift when a row is inserted or removed before them.
 */
#include "app/InputList.h"

#include <algorithm>

#include "core/io/TextChars.h"

// Characters are compared through UpperAscii first, then the length, then the raw bytes. So "AB"
// and "ab" sit together with "AB" first, and "ab" comes before "abc".
bool ListSortsBefore(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const auto x = UpperAscii(a[i]);
        const auto y = UpperAscii(b[i]);
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

int CInputList::Add(std::string path, bool sorted) {
    CInputRow row;
    row.m_strPath = std::move(path);
    auto at = m_aRows.end();
    if (sorted) {
        // upper_bound puts the new row after every row it does not sort before, so a duplicate
        // path goes last among its equals. The search only works if the rows already follow this
        // order.
        at = std::upper_bound(m_aRows.begin(), m_aRows.end(), row.m_strPath,
                              [](const std::string& p, const CInputRow& r) {
                                  return ListSortsBefore(p, r.m_strPath);
                              });
    }
    at = m_aRows.insert(at, std::move(row));
    return static_cast<int>(at - m_aRows.begin());
}

int CInputList::Find(std::string_view path) const {
    for (size_t i = 0; i < m_aRows.size(); ++i)
        if (m_aRows[i].m_strPath == path) return static_cast<int>(i);
    return -1;
}

void CInputList::RemoveAt(int index) {
    // An index out of range is ignored and nothing is removed.
    if (index < 0 || index >= GetSize()) return;
    m_aRows.erase(m_aRows.begin() + index);
}
