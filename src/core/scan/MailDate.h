#pragma once
// The "Date:" header value of mail and news messages.

#include <ctime>
#include <string_view>

// Parses the text after "Date:" ("Tue, 3 Jun 2003 10:20:30 +0200", or the
// form "Jun 3 10:20:30 2003") as local time, daylight saving decided by the
// system, and returns seconds since 1970; 0 when the text is not a date of
// the years 1980 to 2050. The zone is not used. Stops at a zero byte.
time_t ParseMailDate(std::string_view text);
