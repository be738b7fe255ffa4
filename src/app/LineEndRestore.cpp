#include "app/LineEndRestore.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include "core/io/TextChars.h"

namespace {

constexpr size_t kLookedAt = 16384;
constexpr size_t kLongLine = 1024;

// The look-ahead of one line covers columns 0 to 87.
constexpr size_t kLastColumn = 87;
// A first blank past this column ends an encoded line.
constexpr size_t kBlankColumn = 60;
// The longest line a break may make; beyond it the text is cut hard.
constexpr size_t kWidestLine = 80;

constexpr std::string_view kContentHeader = "Content-";
constexpr std::string_view kBinHexLine = "(This file must be converted with BinHex 4.0)";
// Enough of the BinHex line to know it where it does not start a line.
constexpr size_t kBinHexLead = 15;
// The BinHex line starts a line only when the text goes on past its end.
constexpr size_t kBinHexLeastRest = 47;

constexpr size_t kUnset = static_cast<size_t>(-1);

// What one look-ahead from the running position found.
struct CLookAhead {
    enum Kind { WRITE_THROUGH, BREAK_AFTER } eKind = BREAK_AFTER;
    size_t nColumn = 0;  // written through, or the column to break after
};

CLookAhead LookAhead(std::string_view rest, size_t previousBreak) {
    size_t lastBlank = 0;
    bool blankSeen = false;
    for (size_t j = 0; j <= kLastColumn; ++j) {
        if (j >= rest.size()) return {CLookAhead::WRITE_THROUGH, rest.size() - 1};
        const char c = rest[j];
        if (c == '\n') return {CLookAhead::WRITE_THROUGH, j};
        if (c == ' ') {
            if (j > kBlankColumn && !blankSeen) return {CLookAhead::BREAK_AFTER, j};
            // A blank at the column of the last break is taken for one of
            // the text's own: the line goes on without a break.
            if (j == previousBreak) return {CLookAhead::WRITE_THROUGH, j};
            lastBlank = j;
            blankSeen = true;
            continue;
        }
        if (j > 0 && (StartsWithNoCase(rest.substr(j), kContentHeader) ||
                      StartsWithNoCase(rest.substr(j), kBinHexLine.substr(0, kBinHexLead))))
            return {CLookAhead::BREAK_AFTER, j - 1};
        if (j == 0 && c == '(' && rest.size() > kBinHexLeastRest &&
            StartsWithNoCase(rest, kBinHexLine))
            return {CLookAhead::BREAK_AFTER, kBinHexLine.size()};
    }
    return {CLookAhead::BREAK_AFTER, lastBlank};
}

}  // namespace

bool HasLostLineEnds(std::string_view text) {
    size_t run = 0;
    for (const char c : text.substr(0, kLookedAt)) {
        run = (c == '\r' || c == '\n') ? 0 : run + 1;
        if (run >= kLongLine) return true;
    }
    return false;
}

std::string RestoreLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 2);
    size_t pos = 0;
    size_t previousBreak = kUnset;
    while (pos < text.size()) {
        const std::string_view rest = text.substr(pos);
        const CLookAhead found = LookAhead(rest, previousBreak);
        if (found.eKind == CLookAhead::WRITE_THROUGH) {
            out.append(rest.substr(0, found.nColumn + 1));
            pos += found.nColumn + 1;
        } else if (found.nColumn >= 1 && found.nColumn <= kWidestLine) {
            out.append(rest.substr(0, found.nColumn + 1));
            out.append("\r\n");
            previousBreak = found.nColumn;
            pos += found.nColumn + 1;
        } else {
            // No place to break: a hard cut, the character after it taken
            // for the lost line end.
            out.append(rest.substr(0, std::min(kWidestLine, rest.size())));
            out.append("\r\n");
            previousBreak = kUnset;
            pos += kWidestLine + 1;
        }
    }
    out.append("\r\n");
    return out;
}
