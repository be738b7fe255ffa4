// What a node tells about its outputs: its completeness status and colour,
// its name list rebuilt from the parts, the size and line estimates of one
// output and the numbers of its missing parts.

#include <algorithm>
#include <limits>

#include "core/Encoding.h"
#include "core/MessageIds.h"
#include "core/StringTable.h"
#include "core/catalogue/CaseFold.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/CatalogueIndex.h"
#include "core/catalogue/FInfo.h"
#include "core/catalogue/SortInfo.h"

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kNavy = 0x000080;
constexpr uint32_t kGreen = 0x008000;
constexpr uint32_t kMaroon = 0x800000;
constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kPurple = 0x800080;
constexpr uint32_t kTeal = 0x008080;

// A total in a subject that is a year ("(1/2004)") rather than a count.
bool IsYear(int total) {
    return total >= 1971 && total <= 2035;
}

bool HasStart(const CFInfo& part) {
    return part.m_nStarts > 0;
}

bool HasEnd(const CFInfo& part) {
    return part.m_nEnds > 0;
}

int64_t LineSpan(const CFInfo& part) {
    return int64_t{part.m_nEndLine} - part.m_nStartLine;
}

// Three quarters of a non-negative count, rounded down, without overflow.
int64_t ThreeQuarters(int64_t value) {
    if (value <= 0) return 0;
    return value / 4 * 3 + value % 4 * 3 / 4;
}

int64_t SaturatingAdd(int64_t sum, int64_t add) {
    if (add <= 0) return sum;
    return sum > std::numeric_limits<int64_t>::max() - add ? std::numeric_limits<int64_t>::max()
                                                           : sum + add;
}

// The decoded bytes one part adds to its output, by the output's encoding.
// A part whose input lines hold fewer bytes than their line ends (only
// damaged records do) adds nothing rather than shrinking the estimate.
int64_t DecodedBytes(const CFInfo& part, int encoding) {
    if (part.m_llByteStart != -1) return std::max<int64_t>(part.m_llLength, 0);
    const int64_t bytes = part.m_llEndPos - part.m_llStartPos;
    const int64_t lines = LineSpan(part);
    switch (encoding) {
        case ENC_TEXT:
        case ENC_QP:
            return std::max<int64_t>(bytes, 0);
        case ENC_UU:
        case ENC_XX:
            return ThreeQuarters(bytes - 2 * lines);
        case ENC_BASE64:
        case ENC_BINHEX:
            return ThreeQuarters(bytes - lines);
        case ENC_YENC:
        case ENC_BNEWS:
            return std::max(part.Declared().nPartSize, 0);
        default:
            return 0;
    }
}

// Appends the numbers from..to (from <= to) as a missing-parts entry.
void AppendMissingRange(std::string& out, int64_t from, int64_t to) {
    if (!out.empty()) out += ',';
    out += std::to_string(from);
    if (to == from) return;
    out += to == from + 1 ? ',' : '-';
    out += std::to_string(to);
}

}  // namespace

int CSortInfo::EvaluateStatus() {
    if (IsEmpty()) return m_nStatus;
    int starts = 0;
    int ends = 0;
    bool startIsPartOne = false;
    for (const auto& part : m_aParts) {
        if (HasStart(*part)) {
            ++starts;
            startIsPartOne = startIsPartOne || part->m_nPart == 1;
        }
        if (HasEnd(*part)) ++ends;
    }
    const CFInfo& last = *m_aParts.back();
    const int expected = m_nExpected;
    const int found = m_nFound;

    int status;
    if (starts > ends && !(expected > 1 && found == expected)) {
        status = STATUS_INCOMPLETE;
    } else if (expected == -1 && starts == ends) {
        // yEnc posted without totals: a last part numbered beyond the starts
        // seen means more parts are on their way.
        const bool morePending =
            last.m_nPart > starts && last.m_nTotal == -1 && last.m_nEncoding == ENC_YENC;
        status = morePending ? STATUS_INCOMPLETE : STATUS_COMPLETE;
    } else if (found == expected) {
        status = STATUS_COMPLETE;
    } else if (found > expected) {
        status = STATUS_TOO_MANY;
    } else if (found != 1 || starts != ends) {
        status = NameCount() > 0 ? STATUS_INCOMPLETE : STATUS_NO_START;
    } else if (IsYear(expected)) {
        // One complete part whose subject carried a date: "(1/2004)".
        status = STATUS_COMPLETE;
        m_nExpected = 1;
    } else {
        status =
            last.m_nEncoding != ENC_YENC || startIsPartOne ? STATUS_INCOMPLETE : STATUS_NO_START;
    }
    m_nStatus = status;
    return status;
}

bool CSortInfo::AnyPartFlagged(uint32_t bits) const {
    for (const auto& part : m_aParts)
        if (part->TestFlag(bits)) return true;
    return false;
}

uint32_t CSortInfo::StatusColour() const {
    if (AnyPartFlagged(FLAG_INSTREAM)) return AnyPartFlagged(FLAG_STREAMWAIT) ? kPurple : kTeal;
    switch (m_nStatus) {
        case STATUS_CHANGED:
            return kBlack;
        case STATUS_INCOMPLETE:
            return kNavy;
        case STATUS_COMPLETE:
            return kGreen;
        case STATUS_TOO_MANY:
            return kMaroon;
        case STATUS_NO_START:
            return kGrey;
        default:
            return kPurple;
    }
}

void CSortInfo::RebuildNames() {
    ClearNames();
    m_nFound = 0;
    const bool noAutoRename = Settings().m_bNoAutoRename;
    int lastCounted = 0;
    const CFInfo* lastNamed = nullptr;
    std::unordered_set<std::string> listed;
    for (const auto& owned : m_aParts) {
        CFInfo* part = owned.get();
        if (part->m_nPart > 0 && part->m_nPart != lastCounted) {
            ++m_nFound;
            lastCounted = part->m_nPart;
        }
        if (part->m_strFileName.empty()) continue;
        // A repeated name continues the output added last when that output
        // is a multi-part file and this part follows it.
        const bool continuesLast =
            lastNamed && lastNamed->m_nTotal > 1 && lastNamed->m_nPart < part->m_nPart;
        if (listed.count(part->m_strFileName) != 0 && (!noAutoRename || continuesLast)) continue;
        listed.insert(part->m_strFileName);
        AddName(part->m_strFileName, part);
        lastNamed = part;
    }
}

void CSortInfo::DeleteParts(const std::unordered_set<const CFInfo*>& doomed) {
    if (doomed.empty()) return;
    size_t keptNames = 0;
    for (size_t i = 0; i < m_aNames.size(); ++i) {
        if (doomed.count(m_aNamedParts[i]) != 0) {
            if (m_pOwner) m_pOwner->Index().RemoveName(this, m_aNames[i]);
            continue;
        }
        if (keptNames != i) {
            m_aNames[keptNames] = std::move(m_aNames[i]);
            m_aNamedParts[keptNames] = m_aNamedParts[i];
        }
        ++keptNames;
    }
    m_aNames.resize(keptNames);
    m_aNamedParts.resize(keptNames);

    size_t keptParts = 0;
    for (size_t i = 0; i < m_aParts.size(); ++i) {
        if (doomed.count(m_aParts[i].get()) != 0) {
            if (m_pOwner) m_pOwner->Index().RemovePart(m_aParts[i].get());
            m_aParts[i].reset();
            continue;
        }
        if (keptParts != i) m_aParts[keptParts] = std::move(m_aParts[i]);
        ++keptParts;
    }
    m_aParts.resize(keptParts);
}

// Which parts form one output file. From the output's start the parts are
// taken in order until one ends the output (the stop rules below); before the
// start (EstimateKB only) parts are passed over. fromGivenPart is the form of
// LinesOf: the part at from is always taken and the output starts at the
// first start marker taken.
template <typename Take>
void CSortInfo::WalkOutput(int from, std::string_view name, bool fromGivenPart, Take take) const {
    bool started = false;
    int encoding = ENC_NONE;
    std::string_view startName;  // the name the data-type stop rule compares
    for (int i = from; i < GetSize(); ++i) {
        const CFInfo& part = *GetAt(i);
        const bool first = i == from;
        if (!fromGivenPart && !started) {
            const bool canStart =
                HasStart(part) || (part.m_nEncoding == ENC_TEXT && part.m_nPart == 0);
            if (!canStart || !EqualNoCase(part.m_strFileName, name)) continue;
        } else if (!first) {
            // Stop before a part that begins another file.
            const bool unnumberedStart = started && part.m_nTotal == -1 && HasStart(part);
            const bool continuesYenc =
                part.m_nEncoding == ENC_YENC && (!fromGivenPart || m_nExpected > 0);
            if (unnumberedStart && !continuesYenc) return;
            if (started && !part.m_strFileName.empty() && part.m_nDataType != TYPE_UNKNOWN &&
                part.m_strFileName != startName)
                return;
            if (encoding != ENC_NONE && !part.m_strFileName.empty() &&
                !EqualNoCase(part.m_strFileName, name))
                return;
        }

        const bool startedBefore = started;
        if (!started && (!fromGivenPart || HasStart(part))) {
            started = true;
            startName = part.m_strFileName;
        }
        if (encoding == ENC_NONE) encoding = part.m_nEncoding;
        take(part, encoding);

        // Stop after a part that ends the file.
        if (part.m_nTotal > 0 && part.m_nTotal == part.m_nPart) return;
        if (startedBefore && part.m_nTotal == -1 && HasStart(part) &&
            part.m_nEncoding == ENC_YENC) {
            if (part.m_nPart == m_nExpected) return;
            if (!fromGivenPart && m_nExpected == -1 &&
                part.Declared().llPartEnd == part.Declared().llFileSize)
                return;
        }
        if (NameCount() >= 2 && HasEnd(part) &&
            (part.m_nTotal == -1 || part.m_nTotal == part.m_nPart))
            return;
    }
}

uint32_t CSortInfo::EstimateKB(int namedIndex, std::string_view name) const {
    if (namedIndex < 0 || namedIndex >= NameCount()) return 0;
    const int from = IndexOfPart(NamedPartAt(namedIndex));
    if (from < 0) return 0;
    int64_t sum = 0;
    WalkOutput(from, name, false, [&](const CFInfo& part, int encoding) {
        // An X-Face image decodes to the same small bitmap however it was
        // sent.
        if (encoding == ENC_XFACE && part.m_llByteStart == -1)
            sum = 432;
        else
            sum = SaturatingAdd(sum, DecodedBytes(part, encoding));
    });
    return static_cast<uint32_t>(sum >> 10);
}

int64_t CSortInfo::LinesOf(int partIndex) const {
    const CFInfo* start = GetAt(partIndex);
    if (!start) return 0;
    int64_t lines = 0;
    WalkOutput(partIndex, start->m_strFileName, true,
               [&](const CFInfo& part, int) { lines += LineSpan(part); });
    return lines;
}

std::string CSortInfo::MissingParts(const CFInfo* first) const {
    int from = first ? IndexOfPart(first) : -1;
    if (from < 0) from = 0;
    const CFInfo* firstPart = GetAt(from);
    std::unordered_set<const CFInfo*> named(m_aNamedParts.begin(), m_aNamedParts.end());
    std::string missing;
    int64_t last = 0;
    for (int i = from; i < GetSize(); ++i) {
        const CFInfo* part = GetAt(i);
        if (part != firstPart && named.count(part) != 0) break;  // the next output
        const int64_t number = part->m_nPart;
        if (number > last + 1) AppendMissingRange(missing, last + 1, number - 1);
        // Unnumbered and header parts (-1, 0) never move the count back.
        last = std::max(last, number);
    }
    if (m_nExpected > 0 && m_nExpected > last) AppendMissingRange(missing, last + 1, m_nExpected);
    return missing.empty() ? std::string(LoadString(MSG_NONE)) : missing;
}
