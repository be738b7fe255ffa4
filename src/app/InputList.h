#pragma once
// The input files the user has given, as the main window lists them: one row
// per input with its path (or "Clipboard"), whether the monitor watches it
// for growth, and how many of its bytes have been scanned. The window owns
// the list and draws it; input processing adds the rows.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The order of the window's sorted lists: letters ignoring case first, so
// "b" and "B" sit together, then the bytes decide between spellings.
bool ListSortsBefore(std::string_view a, std::string_view b);

// Flag bits of an input row.
enum InputRowFlags : uint32_t {
    INPUT_MONITORED = 1,  // the monitor watches the file for growth
    INPUT_MARKED = 2,     // kept by the window; cleared with INPUT_MONITORED
};

struct CInputRow {
    std::string m_strPath;
    uint32_t m_nFlags = 0;
    // Bytes scanned: the file's size when processed, or where the part read
    // last ended when the scan was stopped; the monitor goes on from here.
    int64_t m_llScanned = 0;
    // The file's size at the monitor's last look (-1 before the first): a
    // file that grew since then is still being written.
    int64_t m_llSizeSeen = -1;

    bool IsMonitored() const { return (m_nFlags & INPUT_MONITORED) != 0; }
    // Switching monitoring off also clears INPUT_MARKED.
    void SetMonitored(bool on) {
        if (on)
            m_nFlags |= INPUT_MONITORED;
        else
            m_nFlags &= ~uint32_t{INPUT_MONITORED | INPUT_MARKED};
    }
};

class CInputList {
  public:
    int GetSize() const { return static_cast<int>(m_aRows.size()); }
    bool IsEmpty() const { return m_aRows.empty(); }
    CInputRow& GetAt(int index) { return m_aRows.at(static_cast<size_t>(index)); }
    const CInputRow& GetAt(int index) const { return m_aRows.at(static_cast<size_t>(index)); }
    const std::vector<CInputRow>& Rows() const { return m_aRows; }

    // Adds a row for path and returns its index: appended, or with sorted
    // inserted before the first row that sorts after it (letters compared
    // ignoring case, then byte by byte).
    int Add(std::string path, bool sorted);
    // The first row of that path (byte-exact), or -1.
    int Find(std::string_view path) const;
    void RemoveAt(int index);
    void Clear() { m_aRows.clear(); }

  private:
    std::vector<CInputRow> m_aRows;
};
