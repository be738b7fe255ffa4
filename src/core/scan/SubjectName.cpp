/*
 * Turns a message subject into an output file name through a fixed chain of string steps, each
 * working on the previous step's result. SubjectRange keeps the chosen byte positions, reading the
 * range text item by item with CRangeReader. DropBracketsAndCharacters then removes bracketed text
 * and unwanted characters, using Characters to split text into UTF-8 sequences. SubjectToName goes
 * on to cut "yEnc", a trailing size, the file name and a counter pattern, and to collapse blanks,
 * before a last CleanName. The order matters: the pattern is matched after the file name is
 * appended, so it can cut into that name.
 */
#include "core/scan/SubjectName.h"

#include <algorithm>
#include <vector>

#include "core/catalogue/Naming.h"
#include "core/io/TextChars.h"
#include "core/scan/HeaderLine.h"
#include "core/scan/Subject.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// ---- the range

struct CRangeItem {
    long long nFrom = 0;
    // A written "n-0" also reads as open-ended, since its 0 is stored the same way.
    long long nTo = -1;  // -1: a single number, 0: open-ended ("n-"), else m
};

// Reads "n", "n-m" and "n-" items separated by commas, with blanks allowed around each part.
class CRangeReader {
  public:
    explicit CRangeReader(std::string_view text) : m_text(text) {}

    // The next item; false at the end of the list or at a character that
    // has no place in a range.
    bool Next(CRangeItem& item) {
        if (m_bDone) return false;
        SkipBlanks();
        // A missing number ends the list for good, so "3,,5" yields only 3.
        if (!ReadNumber(item.nFrom)) return Stop();
        item.nTo = -1;
        SkipBlanks();
        if (Peek() == '-') {
            ++m_nAt;
            SkipBlanks();
            if (!ReadNumber(item.nTo)) item.nTo = 0;
            SkipBlanks();
        }
        // Anything but a comma ends the list, but the item just read is still returned: "2-4x"
        // yields 2-4 and then stops.
        if (Peek() == ',')
            ++m_nAt;
        else
            m_bDone = true;  // the end, or a character that ends the list
        return true;
    }

  private:
    char Peek() const { return m_nAt < m_text.size() ? m_text[m_nAt] : '\0'; }
    void SkipBlanks() {
        while (m_nAt < m_text.size() && IsBlank(m_text[m_nAt])) ++m_nAt;
    }
    bool ReadNumber(long long& value) {
        if (!IsDigit(Peek())) return false;
        value = 0;
        for (; IsDigit(Peek()); ++m_nAt)
            if (value < 1000000000) value = value * 10 + (Peek() - '0');
        return true;
    }
    bool Stop() {
        m_bDone = true;
        return false;
    }

    std::string_view m_text;
    size_t m_nAt = 0;
    bool m_bDone = false;
};

// ---- characters

// The UTF-8 sequence that starts at i (one byte for anything else), so that
// a character to remove is compared as a whole.
size_t SequenceLength(std::string_view text, size_t i) {
    // The lead byte gives the length (0xC3 0xA9 is 2 bytes). A length running past the text is
    // cut, and any following byte that is not of the form 10xxxxxx makes it a single byte.
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    length = std::min(length, text.size() - i);
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
    return length;
}

std::vector<std::string_view> Characters(std::string_view text) {
    std::vector<std::string_view> characters;
    for (size_t i = 0; i < text.size();) {
        const size_t length = SequenceLength(text, i);
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

struct CBracketKinds {
    std::string strOpen;
    std::string strClose;
};

CBracketKinds EnabledBrackets(const CSubjectNameRules& rules) {
    CBracketKinds kinds;
    const auto add = [&kinds](bool on, char open, char close) {
        if (!on) return;
        kinds.strOpen += open;
        kinds.strClose += close;
    };
    add(rules.bAngleBrackets, '<', '>');
    add(rules.bSquareBrackets, '[', ']');
    add(rules.bCurlyBrackets, '{', '}');
    add(rules.bRoundBrackets, '(', ')');
    return kinds;
}

// Step 2: bracketed text of the enabled kinds (nested ones as a whole), the
// characters a file name cannot hold and the ones the user listed go.
std::string DropBracketsAndCharacters(std::string_view text, const CSubjectNameRules& rules) {
    const CBracketKinds kinds = EnabledBrackets(rules);
    const std::vector<std::string_view> unwanted = Characters(rules.strRemoveChars);
    std::string out;
    // Every enabled opening bracket raises the depth and every enabled closing one lowers it,
    // whatever the kind. With round and square brackets enabled, "[a(b]c)" leaves nothing, and an
    // unclosed bracket drops the rest of the text.
    int depth = 0;
    for (std::string_view c : Characters(text)) {
        if (c.size() == 1 && kinds.strOpen.find(c[0]) != std::string::npos) {
            ++depth;
            continue;
        }
        // A closing bracket at depth 0 is not swallowed; it goes on to the checks below like any
        // other byte.
        if (c.size() == 1 && depth > 0 && kinds.strClose.find(c[0]) != std::string::npos) {
            --depth;
            continue;
        }
        if (depth > 0) continue;
        // Only single-byte characters are checked against the file-name rules; multibyte sequences
        // pass unless listed.
        if (c.size() == 1 && !IsValidNameChar(static_cast<unsigned char>(c[0]), false)) continue;
        if (std::find(unwanted.begin(), unwanted.end(), c) != unwanted.end()) continue;
        out.append(c);
    }
    return out;
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() &&
           FindNoCase(text.substr(text.size() - tail.size()), tail) == 0;
}

// Step 4: a size or number at the end ("holiday 123.4 KB") goes.
std::string DropTrailingDigits(std::string_view text) {
    text = Trim(text);
    // Only the first unit that matches is cut, even with no number before it: "photo k" becomes
    // "photo".
    for (std::string_view unit : {" k", " bytes", " Kbytes", " KB"}) {
        if (EndsWithNoCase(text, unit)) {
            text.remove_suffix(unit.size());
            break;
        }
    }
    size_t run = text.size();
    while (run > 0 && (IsDigit(text[run - 1]) || text[run - 1] == '.')) --run;
    // The digits and dots go only when a blank precedes them. "holiday 123.4 KB" becomes
    // "holiday", while "file2" and an all-digit "123" stay.
    if (run < text.size() && run > 0 && IsBlank(text[run - 1])) text = text.substr(0, run - 1);
    return std::string(text);
}

// Step 5: every copy of the file name goes, with a double quote right
// before and after it.
void RemoveFileName(std::string& text, std::string_view name) {
    // An empty name would be found at the same place forever.
    if (name.empty()) return;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
        size_t from = at;
        size_t to = at + name.size();
        if (from > 0 && text[from - 1] == '"') --from;
        if (to < text.size() && text[to] == '"') ++to;
        text.erase(from, to - from);
        // The search resumes where the cut began, so a copy formed by joining the text around the
        // cut is also removed.
        at = from;
    }
}

void CollapseBlanks(std::string& text) {
    // Only spaces are collapsed, one per found pair, and the search stays in place: four spaces
    // become one. Tabs stay.
    for (size_t at = text.find("  "); at != std::string::npos; at = text.find("  ", at))
        text.erase(at, 1);
}

}  // namespace

std::string SubjectRange(std::string_view subject, std::string_view range) {
    const std::string_view wanted = Trim(range);
    if (wanted.empty() || wanted == "1") return std::string(subject);
    // Signed, so that it compares directly with the parsed item values.
    const auto length = static_cast<long long>(subject.size());
    const auto piece = [&subject](long long from, long long to) {
        // Positions count from 1 and the end is exclusive. A start of 0 is clamped to 1, so "0-5"
        // keeps bytes 1 to 4.
        from = std::max(from, 1LL);
        return subject.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from));
    };
    std::string kept;
    bool any = false;
    long long end = 0;  // where the previous item's range ended
    CRangeReader reader(wanted);
    CRangeItem item;
    while (reader.Next(item)) {
        const long long n = item.nFrom;
        // For a 30-byte subject, "1-10,20-" keeps bytes 1 to 9 (end 10), then bytes 20 to 30. A
        // single number keeps from that position to the end, but is skipped when it lies before an
        // earlier item's end.
        if (item.nTo < 0) {
            if (n < end || n >= length) continue;
            kept.append(piece(n, length + 1));
            end = length;
        } else if (item.nTo == 0) {
            if (n >= length) continue;
            kept.append(piece(n, length + 1));
            end = length;
        } else {
            // An end past the subject counts as its end.
            const long long m = std::min(item.nTo, length);
            if (m <= end || n >= m) continue;
            kept.append(piece(n, m));
            end = m;
        }
        any = true;
    }
    // When no item was used (all were skipped, or the text held no number), the whole subject
    // comes back rather than an empty name.
    return any ? kept : std::string(subject);
}

std::string SubjectToName(std::string_view subject, std::string_view fileName,
                          const CSubjectNameRules& rules, const CCatalogueSettings& settings) {
    std::string name = DropBracketsAndCharacters(SubjectRange(subject, rules.strRange), rules);
    // The encoding's name is no part of a file name.
    if (const int at = FindNoCase(name, "yenc"); at >= 0) {
        name.erase(static_cast<size_t>(at), 4);
        name = CleanName(name, false, false, settings);
    }
    if (rules.bTrailingDigits) name = DropTrailingDigits(name);
    if (rules.bRemoveFileName) RemoveFileName(name, fileName);
    // The search is case-sensitive. With both file-name flags on, the name is first removed and
    // then appended once.
    if (rules.bAppendFileName && !fileName.empty() && name.find(fileName) == std::string::npos) {
        name += '_';
        name.append(fileName);
    }
    if (!rules.strRemovePattern.empty()) {
        CCounterMatch match;
        // Only the last match is cut, and only when it spans at least one byte.
        if (MatchCounter(name, rules.strRemovePattern, match) && match.m_nEnd > match.m_nStart)
            name.erase(static_cast<size_t>(match.m_nStart),
                       static_cast<size_t>(match.m_nEnd - match.m_nStart));
    }
    if (rules.bMultipleSpaces) CollapseBlanks(name);
    return CleanName(Trim(name), false, false, settings);
}
