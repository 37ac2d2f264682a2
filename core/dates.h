// SPDX-License-Identifier: MIT
// Today's date and the time of day, as text and as counts.
#pragma once
#include <cstdint>
#include <string>

std::string month_text();   // two digits
std::string day_text();
std::string year_text();   // year - 1900 through two_digits: 2026 gives 26
std::string date_text();   // MM-DD-YY
std::string time_text();   // HH:MM, 24-hour clock
std::int32_t seconds_since_midnight();
std::int32_t ms_since_midnight();   // to hundredths of a second
std::uint16_t minutes_since_midnight();
