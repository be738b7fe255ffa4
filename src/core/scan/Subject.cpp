#include "core/scan/Subject.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

#include "core/io/TextChars.h"
#include "core/scan/EncodedWords.h"
#include "core/scan/HeaderLine.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// For every position of a text, where its run of spaces, of digits and of
// spaces and digits ends. Built once per match, so that a "#" knows its
// extent at once even in long runs of spaces or digits.
class CRunTable {
  public:
    explicit CRunTable(std::string_view text) : m_nSize(text.size()) {
        const size_t cells = 3 * (m_nSize + 1);
        int* cell = m_local.data();
        if (cells > m_local.size()) {
            m_heap.resize(cells);
            cell = m_heap.data();
        }
        m_pSpaceEnd = cell;
        m_pDigitEnd = cell + m_nSize + 1;
        m_pRunEnd = cell + 2 * (m_nSize + 1);
        const int n = static_cast<int>(m_nSize);
        m_pSpaceEnd[n] = m_pDigitEnd[n] = m_pRunEnd[n] = n;
        for (int i = n - 1; i >= 0; --i) {
            const char c = text[static_cast<size_t>(i)];
            m_pSpaceEnd[i] = c == ' ' ? m_pSpaceEnd[i + 1] : i;
            m_pDigitEnd[i] = IsDigit(c) ? m_pDigitEnd[i + 1] : i;
            m_pRunEnd[i] = c == ' ' || IsDigit(c) ? m_pRunEnd[i + 1] : i;
        }
    }
    CRunTable(const CRunTable&) = delete;
    CRunTable& operator=(const CRunTable&) = delete;

    int SpaceEnd(size_t i) const { return m_pSpaceEnd[i]; }
    int DigitEnd(size_t i) const { return m_pDigitEnd[i]; }
    int RunEnd(size_t i) const { return m_pRunEnd[i]; }

  private:
    size_t m_nSize;
    std::array<int, 3 * 1024> m_local;
    std::vector<int> m_heap;
    int* m_pSpaceEnd;
    int* m_pDigitEnd;
    int* m_pRunEnd;
};

// A text the counter patterns are tried on. Which bytes it holds (ignoring
// case) rules out at once a pattern with a byte the text lacks, which is
// most patterns on most subjects; the run table is built when a pattern
// first needs it and serves every pattern tried on the text.
class CCounterText {
  public:
    explicit CCounterText(std::string_view text) : m_text(text) {
        for (char c : text) m_present.set(UpperAscii(c));
    }
    CCounterText(const CCounterText&) = delete;
    CCounterText& operator=(const CCounterText&) = delete;

    std::string_view Text() const { return m_text; }

    // False when the pattern cannot match anywhere in the text.
    bool MayHold(std::string_view pattern) const {
        for (char p : pattern) {
            if (!HasPatternByte(p)) return false;
        }
        return true;
    }

    const CRunTable& Runs() const {
        if (!m_runs) m_runs.emplace(m_text);
        return *m_runs;
    }

  private:
    bool HasAny(std::string_view bytes) const {
        for (char c : bytes)
            if (m_present.test(UpperAscii(c))) return true;
        return false;
    }
    bool HasPatternByte(char p) const {
        switch (p) {
            case '?':
                return true;
            case '#':
                return HasAny("0123456789");
            case '(':
                return HasAny("([{");
            case ')':
                return HasAny(")]}");
            case '<':
                return HasAny("([{<");
            case '>':
                return HasAny(")]}>");
            default:
                return m_present.test(UpperAscii(p));
        }
    }

    std::string_view m_text;
    std::bitset<256> m_present;
    mutable std::optional<CRunTable> m_runs;
};

// The excluded stretch of a match, both ends inclusive.
struct CExcluded {
    int m_nFirst = -1;
    int m_nLast = -2;
    bool Touches(int from, int to) const { return from <= m_nLast && to >= m_nFirst; }
};

bool BracketMatches(char pattern, char c) {
    switch (pattern) {
        case '(':
            return c == '(' || c == '[' || c == '{';
        case ')':
            return c == ')' || c == ']' || c == '}';
        case '<':
            return c == '(' || c == '[' || c == '{' || c == '<';
        case '>':
            return c == ')' || c == ']' || c == '}' || c == '>';
        default:
            return false;
    }
}

bool ByteMatches(char pattern, char c) {
    if (pattern == '?') return true;
    if (pattern == '(' || pattern == ')' || pattern == '<' || pattern == '>')
        return BracketMatches(pattern, c);
    return EqualNoCase(pattern, c);
}

// The value of the digits from first to end, as "%d" reads them; values
// beyond INT_MAX stop there.
int ReadNumber(std::string_view text, int first, int end) {
    long long v = 0;
    for (int i = first; i < end && v <= INT_MAX; ++i)
        v = v * 10 + (text[static_cast<size_t>(i)] - '0');
    return static_cast<int>(std::min<long long>(v, INT_MAX));
}

// Walks the pattern from start; true with the numbers and the end.
bool MatchAt(const CCounterText& counterText, std::string_view pattern, const CExcluded& excluded,
             size_t start, CCounterMatch& match) {
    const std::string_view text = counterText.Text();
    const int n = static_cast<int>(text.size());
    int t = static_cast<int>(start);
    int numbers[2] = {-1, -1};
    int count = 0;
    for (size_t k = 0; k < pattern.size(); ++k) {
        if (pattern[k] != '#') {
            if (t >= n || excluded.Touches(t, t)) return false;
            if (!ByteMatches(pattern[k], text[static_cast<size_t>(t)])) return false;
            ++t;
            continue;
        }
        if (t < n && t > 0 && IsDigit(text[static_cast<size_t>(t)]) &&
            IsDigit(text[static_cast<size_t>(t - 1)]))
            return false;  // inside a number
        const CRunTable& runs = counterText.Runs();
        const int first = t < n ? runs.SpaceEnd(static_cast<size_t>(t)) : n;
        if (first >= n || !IsDigit(text[static_cast<size_t>(first)])) return false;
        const int digitsEnd = runs.DigitEnd(static_cast<size_t>(first));
        const bool spaceEnds = k + 1 < pattern.size() && pattern[k + 1] == ' ';
        int end = spaceEnds ? digitsEnd : runs.RunEnd(static_cast<size_t>(t));
        // Spaces after the number stop where a protected name begins, so
        // that "1/2 name.zip" keeps its counter; the digits may not enter.
        if (excluded.m_nFirst > t) end = std::min(end, excluded.m_nFirst);
        if (digitsEnd > end || excluded.Touches(t, end - 1)) return false;
        if (count < 2) numbers[count] = ReadNumber(text, first, digitsEnd);
        ++count;
        t = end;
    }
    match.m_nFirst = numbers[0];
    match.m_nSecond = numbers[1];
    match.m_nStart = static_cast<int>(start);
    match.m_nEnd = t;
    return true;
}

// Finds the last occurrence of the pattern in the prepared text (see
// MatchCounter).
bool MatchIn(const CCounterText& counterText, std::string_view pattern, CCounterMatch& match,
             int excludeStart = -1, int excludeLength = 0) {
    match = CCounterMatch{};
    const std::string_view text = counterText.Text();
    if (text.empty() || pattern.empty() || text.size() > static_cast<size_t>(INT_MAX / 4))
        return false;
    if (!counterText.MayHold(pattern)) return false;
    CExcluded excluded;
    if (excludeStart >= 0 && excludeLength > 0) {
        excluded.m_nFirst = excludeStart;
        excluded.m_nLast = static_cast<int>(
            std::min<long long>(static_cast<long long>(excludeStart) + excludeLength, INT_MAX));
    }
    // A start whose byte the pattern's first byte rejects is passed over
    // here rather than in MatchAt.
    const char first = pattern[0];
    for (size_t start = text.size(); start-- > 0;) {
        if (first != '#' && !ByteMatches(first, text[start])) continue;
        if (excluded.Touches(static_cast<int>(start), static_cast<int>(start))) continue;
        if (MatchAt(counterText, pattern, excluded, start, match)) return true;
    }
    match = CCounterMatch{};
    return false;
}

// ---- Subject analysis ----

// The bytes a file name is made of besides letters and digits.
constexpr std::string_view kNamePunctuation = "!#%&+-._~";

enum : uint8_t { kWordByte = 1, kLetterOrDigit = 2 };

// For every byte: whether it belongs to a word of a file name, and whether
// it is a letter or digit of one (bytes above 0x7F are letters of names
// written in 8-bit charsets). A table, as the name search looks at every
// byte of every subject.
constexpr std::array<uint8_t, 256> MakeWordByteTable() {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        const bool letterOrDigit =
            i >= 0x80 || (i >= 'a' && i <= 'z') || (i >= 'A' && i <= 'Z') || (i >= '0' && i <= '9');
        if (letterOrDigit) table[static_cast<size_t>(i)] = kWordByte | kLetterOrDigit;
    }
    for (char c : kNamePunctuation) table[static_cast<uint8_t>(c)] = kWordByte;
    return table;
}

inline constexpr std::array<uint8_t, 256> kWordByteTable = MakeWordByteTable();

bool IsWordByte(char c) {
    return (kWordByteTable[static_cast<uint8_t>(c)] & kWordByte) != 0;
}

bool IsLetterOrDigit(char c) {
    return (kWordByteTable[static_cast<uint8_t>(c)] & kLetterOrDigit) != 0;
}

// A file name: one or two dots, never two in a row, never at either end.
bool IsNameWord(std::string_view word) {
    if (word.empty() || word.front() == '.' || word.back() == '.') return false;
    if (word.find("..") != std::string_view::npos) return false;
    const auto dots = std::count(word.begin(), word.end(), '.');
    return dots == 1 || dots == 2;
}

struct CNamePlace {
    size_t m_nStart = 0;
    size_t m_nLength = 0;
};

// The last word of the text (from `from` on) that looks like a file name;
// the parts of web addresses do not count.
bool FindWordName(std::string_view text, size_t from, CNamePlace& place) {
    size_t pos = text.size();
    for (;;) {
        while (pos > from && !IsLetterOrDigit(text[pos - 1])) --pos;
        if (pos <= from) return false;
        const size_t end = pos;
        size_t start = end;
        while (start > from && IsWordByte(text[start - 1])) --start;
        const std::string_view word = text.substr(start, end - start);
        bool web = false;
        if (start > 0 && text[start - 1] == '/')
            web =
                (start >= 7 && text.substr(start - 7, 7) == "http://") || word.starts_with("www.");
        if (!web && IsNameWord(word)) {
            place = {start, end - start};
            return true;
        }
        pos = start;
    }
}

size_t SkipPrefixChars(std::string_view text, size_t pos, std::string_view chars) {
    while (pos < text.size() && chars.find(text[pos]) != std::string_view::npos) ++pos;
    return pos;
}

// Where the file-name search starts: after "repost" and then "re:", each
// with the blanks, dashes and colons after it.
size_t NameSearchStart(std::string_view text) {
    size_t pos = 0;
    if (StartsWithNoCase(text, "repost")) pos = SkipPrefixChars(text, 6, " \t-:");
    if (StartsWithNoCase(text.substr(pos), "re:")) pos = SkipPrefixChars(text, pos + 3, " \t-:");
    return pos;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsWhiteSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsWhiteSpace(s.front())) s.remove_prefix(1);
    return s;
}

// Cut to the scanner's buffer, never inside a UTF-8 sequence.
std::string Bounded(std::string_view s) {
    if (s.size() <= kMaxSubjectText) return std::string(s);
    size_t cut = kMaxSubjectText;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    return std::string(s.substr(0, cut));
}

// "Vacation pics" -> "pics": a leading word starting with V goes when
// something follows it.
std::string_view DropLeadingVWord(std::string_view base) {
    if (base.empty() || (base[0] != 'V' && base[0] != 'v')) return base;
    size_t i = 0;
    while (i < base.size() && !IsBlank(base[i])) ++i;
    while (i < base.size() && IsBlank(base[i])) ++i;
    return i < base.size() ? base.substr(i) : base;
}

// "V2: name" -> "name": a version word and its ": ".
std::string_view DropVersionWord(std::string_view rest) {
    if (rest.size() < 2 || (rest[0] != 'V' && rest[0] != 'v') || !IsDigit(rest[1])) return rest;
    const size_t space = rest.find(' ');
    if (space == std::string_view::npos || space == 0 || rest[space - 1] != ':') return rest;
    return rest.substr(space + 1);
}

struct CCounter {
    bool m_bFound = false;
    int m_nPart = -1;
    int m_nTotal = -1;
    int m_nStart = 0;
    int m_nEnd = 0;
    bool m_bTwoCounters = false;
};

CCounter FindCounter(std::string_view text, int exStart, int exLength) {
    const CCounterText counterText(text);
    CCounter c;
    CCounterMatch m;
    auto take = [&c](const CCounterMatch& found) {
        c.m_bFound = true;
        c.m_nPart = found.m_nFirst;
        c.m_nTotal = found.m_nSecond;
        c.m_nStart = found.m_nStart;
        c.m_nEnd = found.m_nEnd;
    };
    if (MatchIn(counterText, "(#/#)", m, exStart, exLength)) {
        take(m);
        CCounterMatch angle;
        if (MatchIn(counterText, "<#/#>", angle, exStart, exLength) &&
            (angle.m_nFirst != m.m_nFirst || angle.m_nSecond != m.m_nSecond))
            c.m_bTwoCounters = true;
        return c;
    }
    static constexpr std::string_view kNext[] = {"<#/#>",    "part#of#", "#of#",
                                                 "part #/#", "part#",    "_#/#_"};
    for (std::string_view pattern : kNext) {
        if (MatchIn(counterText, pattern, m, exStart, exLength)) {
            take(m);
            return c;
        }
    }
    if (MatchIn(counterText, "#/#", m, exStart, exLength)) {
        // A date (12/25/99) is not a counter.
        CCounterMatch date;
        if (MatchIn(counterText, " #/#/", date) && date.m_nFirst == m.m_nFirst &&
            date.m_nSecond == m.m_nSecond)
            return c;
        take(m);
        return c;
    }
    if (MatchIn(counterText, " #-#", m, exStart, exLength)) take(m);
    return c;
}

bool IsUsable(int part, int total) {
    return total != 0 && part != -1 && part <= static_cast<long long>(total) + 1;
}

bool Analyse(std::string_view subject, CSubjectInfo& info, bool nested) {
    info = CSubjectInfo{};
    std::string decoded;
    if (HasEncodedWord(subject.data(), static_cast<int>(subject.size()))) {
        decoded.resize(subject.size() + 1);
        const int n =
            DecodeEncodedWords(subject.data(), decoded.data(), static_cast<int>(subject.size()));
        decoded.resize(static_cast<size_t>(n));
        subject = decoded;
    }
    // The line end is not part of the subject.
    while (!subject.empty() && (subject.back() == '\n' || subject.back() == '\r'))
        subject.remove_suffix(1);
    std::string_view text = subject;
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '-')) text.remove_prefix(1);

    // A file name in the subject is protected from the counter search.
    const size_t nameFrom = NameSearchStart(text);
    bool haveName = false;
    bool quotedNotCounter = false;
    size_t quoteOpen = 0;
    size_t quoteClose = 0;
    int exStart = -1;
    int exLength = 0;
    std::string_view base;
    const std::string_view nameText = text.substr(nameFrom);
    if (std::count(nameText.begin(), nameText.end(), '"') == 2) {
        quoteOpen = text.find('"', nameFrom);
        quoteClose = text.find('"', quoteOpen + 1);
        const std::string_view quoted = text.substr(quoteOpen + 1, quoteClose - quoteOpen - 1);
        CCounterMatch m;
        if (!MatchCounter(quoted, "(#/#)", m)) {
            quotedNotCounter = true;
            if (quoted.size() > 2 && quoted.find('.', 1) != std::string_view::npos) {
                haveName = true;
                base = quoted;
                exStart = static_cast<int>(quoteOpen + 1);
                exLength = static_cast<int>(quoted.size());
            }
        }
    }
    CNamePlace word;
    if (!haveName && FindWordName(text, nameFrom, word)) {
        haveName = true;
        base = text.substr(word.m_nStart, word.m_nLength);
        // The byte before the name is protected too; a name at the very
        // start still covers itself.
        const size_t first = word.m_nStart > 0 ? word.m_nStart - 1 : 0;
        exStart = static_cast<int>(first);
        exLength = static_cast<int>(word.m_nStart + word.m_nLength - 1 - first);
    }

    CCounter counter = FindCounter(text, exStart, exLength);
    if (!counter.m_bFound) counter.m_nStart = counter.m_nEnd = static_cast<int>(text.size());
    info.m_bTwoCounters = counter.m_bTwoCounters;
    const auto cs = static_cast<size_t>(counter.m_nStart);
    const auto ce = static_cast<size_t>(counter.m_nEnd);

    if (!haveName) {
        const std::string_view before = TrimRight(text.substr(0, cs));
        if (cs >= 2 && before.size() != 1)
            base = before;
        else if (cs < 2 && ce < text.size())
            base = TrimLeft(text.substr(ce));
        base = DropLeadingVWord(base);
    }
    info.m_strBase = Bounded(base);
    if (text.size() < kMaxSubjectText) {
        std::string rest(text.substr(0, cs));
        rest.append(text.substr(ce));
        info.m_strRest = std::string(DropVersionWord(rest));
    }

    if (IsUsable(counter.m_nPart, counter.m_nTotal)) {
        info.m_nPart = counter.m_nPart;
        info.m_nTotal = counter.m_nTotal;
        return true;
    }
    // The only counter may sit inside the quoted name: analyse the name on
    // its own, one level deep.
    if (quotedNotCounter && !nested) {
        CSubjectInfo inner;
        if (Analyse(info.m_strBase, inner, true)) {
            info.m_nPart = inner.m_nPart;
            info.m_nTotal = inner.m_nTotal;
            info.m_strBase = inner.m_strRest;
            std::string rest(text.substr(0, quoteOpen + 1));
            rest.append(inner.m_strRest);
            rest.append(text.substr(quoteClose));
            info.m_strRest = Bounded(rest);
            return true;
        }
    }
    return false;
}

}  // namespace

bool MatchCounter(std::string_view text, std::string_view pattern, CCounterMatch& match,
                  int excludeStart, int excludeLength) {
    const CCounterText counterText(text);
    return MatchIn(counterText, pattern, match, excludeStart, excludeLength);
}

bool FindGroupCounter(std::string_view rest, int& group, int& groupTotal) {
    group = groupTotal = -1;
    const CCounterText counterText(rest);
    for (std::string_view pattern : kGroupCounterPatterns) {
        CCounterMatch m;
        if (pattern == "<#/#>" && rest.empty()) continue;
        if (!MatchIn(counterText, pattern, m)) continue;
        if (m.m_nFirst <= 499 && m.m_nSecond <= 499) {
            group = m.m_nFirst;
            groupTotal = m.m_nSecond;
        }
        return true;
    }
    return false;
}

bool AnalyseSubject(std::string_view subject, CSubjectInfo& info) {
    return Analyse(subject, info, false);
}
