#include "core/scan/HeaderLine.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "core/io/TextChars.h"

namespace {

// Sorted by the upper-cased first letter; entries with "*" are wildcard
// patterns, the others literal prefixes compared over their full length.
// "Article " has no colon and "Status:" no trailing space on purpose.
constexpr std::string_view kHeaderKeywords[] = {
    "Abuse-Reports-To: ",
    "Approved: ",
    "Archive-name: ",
    "Article ",
    "Author: ",
    "Cancel-Key: ",
    "Cancel-Lock: ",
    "CC: ",
    "Comments: ",
    "Content-*: *",
    "Date: ",
    "Distribution: ",
    "Face: ",
    "Followup-To: ",
    "From: ",
    "Get-It-From: ",
    "In-Reply-To: ",
    "Lines: ",
    "Mail-Copies-To: ",
    "Mail-To-News-Contact: ",
    "Message-ID: ",
    "Mime-Version: ",
    "Newsgroups: ",
    "NNTP-*: *",
    "Organization: ",
    "Originator: ",
    "Path: ",
    "Posting-number: ",
    "Posting-by: ",
    "References: ",
    "Reply-To: ",
    "Return-Path: ",
    "Status:",
    "Sender: ",
    "Sent: ",
    "Subject: ",
    "Submitted-by: ",
    "To: ",
    "User-Agent: ",
    "X-*: *",
    "Xdisclaimer: ",
    "Xref: ",
};
constexpr int kKeywordCount = static_cast<int>(std::size(kHeaderKeywords));

constexpr bool KeywordsSorted() {
    for (int i = 1; i < kKeywordCount; ++i)
        if (UpperAscii(kHeaderKeywords[i - 1][0]) > UpperAscii(kHeaderKeywords[i][0])) return false;
    return true;
}
static_assert(KeywordsSorted(), "the walk relies on the order of first letters");

// For each byte, the first keyword whose upper-cased first letter is not
// below the byte's upper-cased form. Keywords with a smaller first letter
// can never match, so the walk starts there.
constexpr std::array<uint8_t, 256> MakeFirstKeyword() {
    std::array<uint8_t, 256> first{};
    for (int c = 0; c < 256; ++c) {
        int i = 0;
        while (i < kKeywordCount &&
               UpperAscii(kHeaderKeywords[i][0]) < UpperAscii(static_cast<char>(c)))
            ++i;
        first[static_cast<size_t>(c)] = static_cast<uint8_t>(i);
    }
    return first;
}
constexpr std::array<uint8_t, 256> kFirstKeyword = MakeFirstKeyword();

// Which keywords are wildcard patterns, decided once rather than per line.
constexpr std::array<bool, kKeywordCount> MakeWildcardKeywords() {
    std::array<bool, kKeywordCount> wild{};
    for (int i = 0; i < kKeywordCount; ++i)
        wild[static_cast<size_t>(i)] = kHeaderKeywords[i].find('*') != std::string_view::npos;
    return wild;
}
constexpr std::array<bool, kKeywordCount> kWildcardKeyword = MakeWildcardKeywords();

bool MatchesKeyword(std::string_view line, int index) {
    const std::string_view keyword = kHeaderKeywords[index];
    if (kWildcardKeyword[static_cast<size_t>(index)]) return WildMatch(line, keyword, true) == 1;
    return StartsWithNoCase(line, keyword);
}

// The first two letters (upper-cased) of every keyword, as bits of a
// 256 x 256 table: a line whose first two letters are no keyword's is
// rejected with one lookup. None of the keywords holds a wildcard there.
constexpr std::array<uint64_t, 1024> MakeKeywordStarts() {
    std::array<uint64_t, 1024> bits{};
    for (int i = 0; i < kKeywordCount; ++i) {
        const size_t pair = static_cast<size_t>(UpperAscii(kHeaderKeywords[i][0])) * 256 +
                            UpperAscii(kHeaderKeywords[i][1]);
        bits[pair / 64] |= uint64_t{1} << (pair % 64);
    }
    return bits;
}
constexpr std::array<uint64_t, 1024> kKeywordStarts = MakeKeywordStarts();

constexpr bool KeywordsStartWithTwoLetters() {
    for (int i = 0; i < kKeywordCount; ++i)
        if (kHeaderKeywords[i].size() < 4 || kHeaderKeywords[i][0] == '*' ||
            kHeaderKeywords[i][1] == '*' || kHeaderKeywords[i][0] == '?' ||
            kHeaderKeywords[i][1] == '?' || kHeaderKeywords[i][0] == '/')
            return false;
    return true;
}
static_assert(KeywordsStartWithTwoLetters(), "the pair table needs two literal letters");

// Whether a keyword of the header table begins the line. Only the keywords
// that share the line's first letter (ignoring case) are tried, and only
// when some keyword starts with its first two letters.
bool MatchesAnyKeyword(std::string_view line) {
    if (line.size() < 2 || !HeaderKeywordStartsWith(line[0], line[1])) return false;
    const uint8_t letter = UpperAscii(line[0]);
    for (int i = kFirstKeyword[static_cast<uint8_t>(line[0])]; i < kKeywordCount; ++i) {
        if (UpperAscii(kHeaderKeywords[i][0]) > letter) break;
        if (MatchesKeyword(line, i)) return true;
    }
    return false;
}

// A header name holds no blank: the first blank (if any) must be the space
// after its colon. Line ends are not blanks here, so "Status:" without a
// value passes.
bool BlankFollowsColon(std::string_view line, bool* hasBlank) {
    size_t blank = 1;
    while (blank < line.size() && !IsBlank(line[blank])) ++blank;
    *hasBlank = blank < line.size();
    return !*hasBlank || (line[blank] == ' ' && line[blank - 1] == ':');
}

bool BytesEqual(char a, char b, bool ignoreCase) {
    return ignoreCase ? EqualNoCase(a, b) : a == b;
}

}  // namespace

bool HeaderKeywordStartsWith(char first, char second) {
    const size_t pair = static_cast<size_t>(UpperAscii(first)) * 256 + UpperAscii(second);
    return (kKeywordStarts[pair / 64] >> (pair % 64) & 1) != 0;
}

bool IsHeaderLine(const char* line, int length, bool strict) {
    if (!line || length < 0) return false;
    const size_t n = length == 0 ? std::strlen(line) : static_cast<size_t>(length);
    return IsHeaderLine(std::string_view(line, n), strict);
}

bool IsHeaderLine(std::string_view line, bool strict) {
    if (line.empty() || IsWhiteSpace(line[0])) return false;
    // Strictly, a header begins with a keyword's first two letters ("From "
    // shares them with "From: "); most lines fail here, before the walk to
    // the line's end below. Only line ends are cut from the end, so when the
    // cut line still has two bytes they are these two.
    if (strict && (line.size() < 2 || !HeaderKeywordStartsWith(line[0], line[1]))) return false;
    // The line end is no part of the header: "From a@\n" has nothing after
    // its at-sign.
    while (line.size() > 1 && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // The separator line of a mailbox file: "From " and an address.
    if (line.starts_with("From ") && WildMatch(line.substr(5), "*?@?*", true) == 1) return true;
    if (strict) {
        // The keyword table first: most lines (encoded data above all) fail
        // on their first two letters there, without the walk along the whole
        // line that the blank test needs.
        bool hasBlank = false;
        return MatchesAnyKeyword(line) && BlankFollowsColon(line, &hasBlank);
    }
    // Any "Word: value" line, or a line without blank that a keyword begins.
    bool hasBlank = false;
    if (!BlankFollowsColon(line, &hasBlank)) return false;
    return hasBlank || MatchesAnyKeyword(line);
}

// Walks pattern and text together. On a mismatch it goes back to the most
// recent "*" and lets it take one more byte. Going back further is never
// needed: once a later "*" has been reached, the earlier ones cannot help,
// and once the text has run out, starting later cannot either (-1 ends it).
int WildMatch(std::string_view text, std::string_view pattern, bool ignoreCase) {
    size_t t = 0;
    size_t p = 0;
    size_t starPattern = std::string_view::npos;
    size_t starText = 0;
    for (;;) {
        if (p < pattern.size() && pattern[p] == '*') {
            while (p < pattern.size() && pattern[p] == '*') ++p;
            if (p == pattern.size()) return 1;
            starPattern = p;
            starText = t;
            continue;
        }
        bool matched;
        size_t width = 1;
        if (p == pattern.size()) {
            if (t == text.size()) return 1;
            matched = false;
        } else if (t == text.size()) {
            return -1;
        } else if (pattern[p] == '?') {
            matched = true;
        } else if (pattern[p] == '/' && p + 1 < pattern.size()) {
            matched = text[t] == pattern[p + 1];
            width = 2;
        } else {
            matched = BytesEqual(text[t], pattern[p], ignoreCase);
        }
        if (matched) {
            ++t;
            p += width;
            continue;
        }
        if (starPattern == std::string_view::npos) return 0;
        if (++starText >= text.size()) return -1;
        t = starText;
        p = starPattern;
    }
}

int FindNoCase(std::string_view text, std::string_view word) {
    if (word.empty() || word.size() > text.size()) return -1;
    const uint8_t first = UpperAscii(word[0]);
    const size_t last = text.size() - word.size();
    for (size_t i = 0; i <= last; ++i) {
        if (UpperAscii(text[i]) != first) continue;
        size_t k = 1;
        while (k < word.size() && EqualNoCase(text[i + k], word[k])) ++k;
        if (k == word.size()) return static_cast<int>(i);
    }
    return -1;
}
