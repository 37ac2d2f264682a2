// Text, number, date and time conversions.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

std::string int_to_text(std::int16_t value);                 // decimal, no padding
std::string pad_right(std::string_view text, int width);     // cut or padded to exactly width
std::string pad_left(std::string_view text, int width);      // spaces in front while shorter
std::string date_text();                                     // MM-DD-YY
std::string time_text();                                     // HH:MM
