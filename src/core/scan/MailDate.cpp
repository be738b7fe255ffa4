/*
 * Turns the text of a mail or news "Date:" header into a time_t. ParseMailDate trims the text,
 * chooses one of two field orders by its first byte and reads the fields with CDateReader, a
 * cursor whose steps follow scanf's conventions. The fields start at -1 in CDateFields, so any
 * early stop leaves them invalid, and only fields that pass IsValid reach mktime.
 */
#include "core/scan/MailDate.h"
#include "core/io/TextChars.h"

#include <climits>
#include <string>

namespace {

// These are the bytes isspace accepts in the C locale, tested without depending on the locale or
// on the sign of char.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A small reader with the conventions of scanf: a number or a word skips
// white space before it, a literal byte must come next.
class CDateReader {
  public:
    explicit CDateReader(std::string_view text) : m_text(text) {}

    // On failure value is untouched and the cursor stays after the skipped white space. Digits
    // stop adding once INT_MAX is reached and the result is clamped, so "99999999999" gives
    // INT_MAX before the sign applies.
    bool Number(int& value) {
        SkipSpace();
        size_t i = m_pos;
        bool negative = false;
        if (i < m_text.size() && (m_text[i] == '+' || m_text[i] == '-'))
            negative = m_text[i++] == '-';
        if (i >= m_text.size() || !IsDigit(m_text[i])) return false;
        long long v = 0;
        for (; i < m_text.size() && IsDigit(m_text[i]); ++i)
            if (v < INT_MAX) v = v * 10 + (m_text[i] - '0');
        if (v > INT_MAX) v = INT_MAX;
        value = static_cast<int>(negative ? -v : v);
        m_pos = i;
        return true;
    }

    bool Word(std::string_view& word) {
        SkipSpace();
        size_t i = m_pos;
        while (i < m_text.size() && !IsSpace(m_text[i])) ++i;
        if (i == m_pos) return false;
        word = m_text.substr(m_pos, i - m_pos);
        m_pos = i;
        return true;
    }

    // It skips no white space, so "10 : 20" fails at the colon.
    bool Literal(char c) {
        if (m_pos >= m_text.size() || m_text[m_pos] != c) return false;
        ++m_pos;
        return true;
    }

  private:
    void SkipSpace() {
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

struct CDateFields {
    int m_nDay = -1;
    int m_nYear = -1;
    int m_nHour = -1;
    int m_nMinute = -1;
    // RFC 822 lets the seconds be left out; a missing value counts as 0.
    int m_nSecond = 0;
    std::string_view m_strMonth;
};

// "3 Jun 2003 10:20:30 +0200": day, month, year, time (zone ignored).
void ReadDayFirst(CDateReader& in, CDateFields& f) {
    if (!in.Number(f.m_nDay) || !in.Word(f.m_strMonth) || !in.Number(f.m_nYear)) return;
    // Two-digit years are windowed: 0 to 49 become 2000 to 2049 and 50 to 99 become 1950 to 1999,
    // so "03" gives 2003 and "97" gives 1997.
    if (f.m_nYear >= 0 && f.m_nYear < 100) f.m_nYear += f.m_nYear < 50 ? 2000 : 1900;
    if (!in.Number(f.m_nHour) || !in.Literal(':') || !in.Number(f.m_nMinute)) return;
    if (in.Literal(':')) in.Number(f.m_nSecond);
}

// "Jun 3 10:20:30 2003": month, day, time, year.
void ReadMonthFirst(CDateReader& in, CDateFields& f) {
    if (!in.Word(f.m_strMonth) || !in.Number(f.m_nDay)) return;
    if (!in.Number(f.m_nHour) || !in.Literal(':') || !in.Number(f.m_nMinute)) return;
    // A ":" without seconds after it leaves the year unread, so the date fails. The number right
    // after the time is taken as the year, with no two-digit window.
    if (in.Literal(':') && !in.Number(f.m_nSecond)) return;
    in.Number(f.m_nYear);
}

bool IsValid(const CDateFields& f) {
    return f.m_nDay >= 1 && f.m_nDay <= 31 && f.m_nYear >= 1980 && f.m_nYear <= 2050 &&
           !f.m_strMonth.empty() && f.m_strMonth.size() <= 10 && f.m_nHour >= 0 &&
           f.m_nHour <= 23 && f.m_nMinute >= 0 && f.m_nMinute <= 59 && f.m_nSecond >= 0 &&
           f.m_nSecond <= 59;
}

// The month is where the lower-cased name occurs in the list of
// abbreviations; a name that does not occur (a full name too) is January.
int MonthIndex(std::string_view name) {
    static constexpr std::string_view kMonths = "janfebmaraprmayjunjulaugsepoctnovdec";
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Example: "Jun" lower-cases to "jun", which is found at offset 15, and 15 / 3 = 5, June in
    // tm_mon's count from 0.
    const size_t pos = kMonths.find(lower);
    return pos == std::string_view::npos ? 0 : static_cast<int>(pos / 3);
}

}  // namespace

time_t ParseMailDate(std::string_view text) {
    const size_t zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);
    // Dropping everything up to the first comma turns "Tue, 3 Jun 2003" into "3 Jun 2003" once the
    // space is skipped.
    const size_t comma = text.find(',');
    if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);

    CDateReader in(text);
    CDateFields f;
    if (!text.empty() && IsDigit(text.front()))
        ReadDayFirst(in, f);
    else
        ReadMonthFirst(in, f);
    if (!IsValid(f)) return 0;

    std::tm tm{};
    tm.tm_year = f.m_nYear - 1900;
    tm.tm_mon = MonthIndex(f.m_strMonth);
    tm.tm_mday = f.m_nDay;
    tm.tm_hour = f.m_nHour;
    tm.tm_min = f.m_nMinute;
    tm.tm_sec = f.m_nSecond;
    // With -1, mktime decides daylight saving for that local time. A -1 result from mktime (no
    // representable time) is reported as 0, like any other failure.
    tm.tm_isdst = -1;
    const time_t t = std::mktime(&tm);
    return t == static_cast<time_t>(-1) ? 0 : t;
}
