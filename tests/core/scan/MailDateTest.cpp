#include "core/scan/MailDate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <string>

namespace {

// Runs a test in a chosen time zone and restores the previous one.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

  private:
    std::optional<std::string> m_old;
};

struct DateRow {
    const char* text;
    time_t expected;  // seconds since 1970 in UTC; 0 when not a date
};

const DateRow kDateRows[] = {
    // Weekday and comma, two-digit day, abbreviation, four-digit year, time.
    {" Tue, 03 Jun 2003 10:20:30 +0200\n", 1054635630},
    {"Tue, 3 Jun 2003 10:20:30 -0800 (PST)", 1054635630},  // the zone is not used
    {"3 Jun 2003 10:20:30", 1054635630},
    {"\t 3 JUN 2003 10:20:30 GMT", 1054635630},
    {"Mon, 1 Feb 99 00:00:00 +0000", 917827200},   // 99 is 1999
    {"Sat, 5 Mar 05 12:00:00 +0000", 1110024000},  // 05 is 2005
    {"Tue, 3 Jun 2003 10:20 +0200", 1054635600},   // seconds left out
    {"Jun 3 10:20:30 2003", 1054635630},           // month first, year last
    {"1 Jan 1980 00:00:00", 315532800},
    {"31 Dec 2050 23:59:59", 2556143999},
    {"15 March 2001 10:00:00", 979552800},  // a full name is January
    {"15 xyz 2001 10:00:00", 979552800},    // so is an unknown one
    {"31 feb 2001 10:00:00", 983613600},    // normalised like the system does
    {"31 Dec 1979 23:59:59", 0},
    {"1 Jan 2051 00:00:00", 0},
    {"Sun, 1 Jan 1970 00:00:00", 0},
    {"0 Jan 2001 10:00:00", 0},
    {"32 Jan 2001 10:00:00", 0},
    {"1 Jan 2001 24:00:00", 0},
    {"1 Jan 2001 10:60:00", 0},
    {"1 Jan 2001 10:00:60", 0},
    {"-1 Jan 2001 10:00:00", 0},
    {"1 Septembers-x 2001 10:00:00", 0},  // month name over 10 bytes
    {"1 Jan 2001", 0},                    // no time
    {"1 Jan 2001 10 00 00", 0},
    {"Tue Jun  3 10:20:30 2003", 0},  // the weekday is read as the month
    {"", 0},
    {"garbage", 0},
    {",,,,", 0},
    {"1 Jan 99999999999999999999 10:00:00", 0},
};

TEST(MailDateTest, TableInUtc) {
    ScopedTimeZone utc("UTC");
    for (const DateRow& row : kDateRows)
        EXPECT_EQ(ParseMailDate(row.text), row.expected) << '"' << row.text << '"';
}

TEST(MailDateTest, LocalTimeFollowsDaylightSaving) {
    ScopedTimeZone berlin("Europe/Berlin");
    // Noon in summer is 10:00 UTC, noon in winter 11:00 UTC.
    EXPECT_EQ(ParseMailDate("Tue, 1 Jul 2003 12:00:00 +0000"), 1057053600);
    EXPECT_EQ(ParseMailDate("Wed, 1 Jan 2003 12:00:00 +0000"), 1041418800);
}

TEST(MailDateTest, StopsAtZeroByte) {
    ScopedTimeZone utc("UTC");
    const std::string text("3 Jun 2003\0 10:20:30", 20);
    EXPECT_EQ(ParseMailDate(text), 0);
}

TEST(MailDateTest, RandomBytesGiveZeroOrAValidDate) {
    ScopedTimeZone utc("UTC");
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::string alphabet = "0123456789 :,+-JjanFebDc\t";
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 20000; ++round) {
        std::string text(static_cast<size_t>(round % 40), '\0');
        for (char& c : text) c = round % 2 ? static_cast<char>(byte(rng)) : alphabet[pick(rng)];
        const time_t t = ParseMailDate(text);
        // Anything accepted lies between 1980 and the end of 2050.
        if (t != 0) {
            EXPECT_GE(t, 315532800) << text;
            EXPECT_LE(t, 2556143999) << text;
        }
    }
}

}  // namespace
