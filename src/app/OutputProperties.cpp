/*
 * Builds the lines of an output row's properties popup. DescribedPart picks which of the node's
 * parts the lines describe. OutputPropertyLines then scans the node from that part to its end to
 * count starts and ends and to fill in a data type and an encoding. It emits lines tagged with
 * popup command ids; the subject line and the original-name line also carry text to copy.
 */
#include "app/OutputProperties.h"

#include "app/CommandTable.h"
#include "core/Encoding.h"
#include "core/StringTable.h"
#include "core/catalogue/CaseFold.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/FileTypes.h"
#include "core/catalogue/SortInfo.h"

namespace {

constexpr std::string_view kSubjectLabel = "Subject: ";
constexpr std::string_view kOriginalLabel = "Original filename: ";
constexpr size_t kMostSubjectLine = 100;

// The part the popup describes: the row's own when it is still in the node,
// else the one carrying the row's name, else the node's first (its second
// when the first has no number).
const CFInfo* DescribedPart(const CSortInfo& node, const CFInfo* part, std::string_view rowName) {
    // The row's recorded part may have left the node; an index below 0 marks it as stale.
    if (part && node.IndexOfPart(part) >= 0) return part;
    if (const CFInfo* named = node.PartForName(rowName)) return named;
    if (node.GetSize() == 0) return nullptr;
    // A first part with a negative number gives way to the second, when there is one.
    if (node.GetAt(0)->m_nPart < 0 && node.GetSize() >= 2) return node.GetAt(1);
    return node.GetAt(0);
}

}  // namespace

std::string EncodingDescription(int encoding) {
    return std::string(LoadString(EncodingLongNameId(encoding)));
}

std::vector<CPropertyLine> OutputPropertyLines(const CSortInfo* node, const CFInfo* part,
                                               std::string_view rowName) {
    if (!node) return {};
    const CFInfo* described = DescribedPart(*node, part, rowName);
    if (!described) return {};

    // The full subject is preferred; the short one is used when the full one is empty.
    const std::string& subject =
        described->m_strFullSubject.empty() ? described->m_strSubject : described->m_strFullSubject;
    int dataType = described->m_nDataType;
    int encoding = 0;
    int starts = 0;
    int ends = 0;
    // Only the described part and the parts after it are counted; parts before it contribute
    // nothing.
    for (int k = node->IndexOfPart(described); k >= 0 && k < node->GetSize(); ++k) {
        const CFInfo& p = *node->GetAt(k);
        if (p.m_nStarts > 0) ++starts;
        if (p.m_nEnds > 0) ++ends;
        // When the described part's type is unknown, the first later part whose file name matches
        // the row ignoring case supplies it.
        if (dataType == TYPE_UNKNOWN && EqualNoCase(p.m_strFileName, rowName))
            dataType = p.m_nDataType;
        // The first non-zero encoding found from the described part onwards is used.
        if (encoding == 0) encoding = p.m_nEncoding;
    }

    std::vector<CPropertyLine> lines;
    std::string subjectLine = std::string(kSubjectLabel) + subject;
    // A line over 100 characters is cut to 100 plus "..."; the copy text keeps the whole subject.
    if (subjectLine.size() > kMostSubjectLine)
        subjectLine = subjectLine.substr(0, kMostSubjectLine) + "...";
    lines.push_back({ID_COPY_SUBJECT, subjectLine, subject});
    lines.push_back({40022, "Filename: " + described->m_strFileName});
    lines.push_back({40023, "Encoding: " + EncodingDescription(encoding)});
    lines.push_back({40024, "Message Type: " + (dataType == TYPE_UNKNOWN
                                                    ? std::string("(Unknown)")
                                                    : std::string(TypeShortName(dataType)))});
    std::string parts = "Parts: " + std::to_string(node->m_nFound) + " found, " +
                        std::to_string(node->m_nExpected) + " expected";
    if (described->m_nGroupTotal > 0)
        parts += "    Group: " + std::to_string(described->m_nGroup) + " of " +
                 std::to_string(described->m_nGroupTotal);
    lines.push_back({40025, parts});
    lines.push_back({40026, "Missing Parts: " + node->MissingParts(described)});
    lines.push_back(
        {40027, "Message Starts: " + std::to_string(starts) + " Ends: " + std::to_string(ends)});
    // Shown only when an original name exists and differs from the row's name ignoring case.
    if (!described->m_strOrigName.empty() && !EqualNoCase(described->m_strOrigName, rowName))
        lines.push_back({ID_COPY_ORIGINAL_NAME,
                         std::string(kOriginalLabel) + described->m_strOrigName,
                         described->m_strOrigName});
    return lines;
}
