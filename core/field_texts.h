// SPDX-License-Identifier: MIT
// Small formatters of PCBoard record fields for screens and the status line.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// "MM-DD-YY" from a YYMMDD field; the dashes stay in places 3 and 6 whatever
// the field holds (a short field is read as padded with blanks).
std::string yymmdd_to_date(std::string_view yymmdd);
// Today as YYMMDD.
std::string today_yymmdd();
// A BASIC double byte count in whole kilobytes (the remainder dropped) with
// "k": at most 8 characters.
std::string kbytes_text(std::span<const std::uint8_t, 8> mbf_double);
