#pragma once
// The facts of one output row, as its properties popup lists them: subject,
// file name, encoding, type, parts found and missing, starts and ends, and
// the name first given when the output was renamed.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CFInfo;
class CSortInfo;

struct CPropertyLine {
    CPropertyLine(int id, std::string text, std::string copy = {})
        : nId(id), strText(std::move(text)), strCopy(std::move(copy)) {}

    int nId;  // the popup item's command
    std::string strText;
    // What the line's command copies to the clipboard: the whole subject or
    // the first name; empty for the other lines.
    std::string strCopy;
};

// The information lines of the popup for a row of node named rowName whose
// recorded part is part (which may be stale). Empty for a row without node.
std::vector<CPropertyLine> OutputPropertyLines(const CSortInfo* node, const CFInfo* part,
                                               std::string_view rowName);
// The description of an encoding bit ("UUencoded data").
std::string EncodingDescription(int encoding);
