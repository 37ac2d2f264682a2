// SPDX-License-Identifier: MIT
#include "core/dates.h"

#include "core/text_utils.h"
#include "platform/clock.h"

// Formats and counts the time from clock_now. Each function reads the clock anew, so parts fetched
// by separate calls may fall on either side of midnight.
std::string month_text() { return two_digits(clock_now().month); }
std::string day_text() { return two_digits(clock_now().day); }
std::string year_text() { return two_digits(static_cast<std::uint16_t>(clock_now().year - 1900)); }

std::string date_text() {
    // One reading of the clock, so that midnight cannot fall between the parts.
    wall_time now = clock_now();
    return two_digits(now.month) + "-" + two_digits(now.day) + "-" +
           two_digits(static_cast<std::uint16_t>(now.year - 1900));
}

std::string time_text() {
    wall_time now = clock_now();
    return two_digits(now.hour) + ":" + two_digits(now.minute);
}

std::int32_t seconds_since_midnight() {
    wall_time now = clock_now();
    return now.hour * 3600 + now.minute * 60 + now.second;
}

std::int32_t ms_since_midnight() {
    wall_time now = clock_now();
    // Hundredths weigh ten milliseconds each: 01:02:03.45 gives 3600000 + 120000 + 3000 + 450 =
    // 3723450. The day's last value, 86399990, fits 32 bits.
    return now.hour * 3600000 + now.minute * 60000 + now.second * 1000 + now.hundredths * 10;
}

std::uint16_t minutes_since_midnight() {
    wall_time now = clock_now();
    // 23:59 gives 1439, well within 16 bits.
    return static_cast<std::uint16_t>(now.hour * 60 + now.minute);
}
