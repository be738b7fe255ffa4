#pragma once
// Part counters in subject lines ("(3/12)", "[3/12]", "part 3 of 12",
// "3of12", "<3/12>") and the analysis that derives from a subject its base
// subject (the subject without the counter, or the file name it mentions),
// the part number, the total and the rest of the subject.

#include <string>
#include <string_view>

// Counter patterns. In a pattern:
//   "#"  a decimal number: spaces and digits, at least one digit, never
//        starting in the middle of a number; when the next pattern byte is a
//        space, a space after the digits ends it, else the whole run of
//        spaces and digits is taken and its first number read;
//   "?"  any one byte;
//   "("  "(", "[" or "{";        ")"  ")", "]" or "}";
//   "<"  "(", "[", "{" or "<";   ">"  ")", "]", "}" or ">";
//   any other byte: that byte, ignoring case.
struct CCounterMatch {
    int m_nFirst = -1;   // the number of the first "#", -1 when none
    int m_nSecond = -1;  // the number of the second "#", -1 when none
    int m_nStart = -1;   // where the match begins in the text
    int m_nEnd = -1;     // just after its last byte
};

// Finds the last occurrence of the pattern in the text. No match may start
// or run inside the excluded range, the bytes excludeStart to excludeStart +
// excludeLength inclusive; a negative start or a length of 0 means none.
bool MatchCounter(std::string_view text, std::string_view pattern, CCounterMatch& match,
                  int excludeStart = -1, int excludeLength = 0);

// The patterns the scanner tries on the rest of a subject for a group
// counter (file 2 of 5), in this order; "<#/#>" only on a rest that is not
// empty.
inline constexpr std::string_view kGroupCounterPatterns[] = {"<#/#>", "file#of#", "file #/#",
                                                             "# of #"};

// The group counter of the rest of a subject with the patterns above: true
// when one matched. A number above 499 makes both -1; without a match both
// are -1.
bool FindGroupCounter(std::string_view rest, int& group, int& groupTotal);

// Longest base subject and rest kept, as in the scanner's 256-byte buffers.
inline constexpr size_t kMaxSubjectText = 255;

struct CSubjectInfo {
    std::string m_strBase;  // the base subject, at most kMaxSubjectText bytes
    // The subject with its counter cut out; left empty for a subject of 255
    // bytes or more.
    std::string m_strRest;
    int m_nPart = -1;   // -1 unless a usable counter was found
    int m_nTotal = -1;  // -1 unless a usable counter was found (or a one-number one)
    // A round-bracket counter won over a differing angle-bracket counter.
    bool m_bTwoCounters = false;
};

// Analyses the text of a "Subject:" line after the keyword (the line end may
// be included; RFC 2047 words are decoded first). True when a usable part
// counter was found (a total that is not 0, a part that is not -1 and at
// most the total + 1); the base subject and the rest are filled in either
// case.
bool AnalyseSubject(std::string_view subject, CSubjectInfo& info);
