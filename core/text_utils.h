// SPDX-License-Identifier: MIT
// Text, number, date and time conversions.
//
// Results have the capacities the door's strings have: a longer result is
// cut to it without notice.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates.h"
#include "core/mbf.h"
#include "core/paths.h"

// The first `capacity` characters of text.
std::string cut_text(std::string_view text, std::size_t capacity);

// What a caller (or a host on a caller's behalf) typed, as text only: every
// control code (0..31 and 127) becomes control_stand_in, so a name never
// moves a cursor, clears a screen or retitles a window. Codes from 128 up
// are the caller's CP437 letters and stay.
inline constexpr char control_stand_in = '?';
// A byte that moves the cursor or talks to the terminal: 0..31 and 127.
constexpr bool control_byte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
}
std::string caller_text(std::string_view text);
void make_caller_text(std::string& text);

// Numbers to text.
std::string int_to_text(std::int16_t value);    // decimal, no padding
std::string long_to_text(std::int32_t value);   // capacity 8: 123456789 gives 12345678
std::string word_to_text(std::uint16_t value);
// Fixed notation with `decimals` places, right-aligned in width (0: no
// padding); capacity 20. Halfway values round away from zero.
std::string real_to_text(double value, int width, int decimals);
// To the nearest whole number, halfway values away from zero (as round()),
// worked out here so the door needs no maths library.
double round_half_away(double value);
std::string hex_text(std::uint32_t value);     // low 16 bits, four upper-case digits
std::string two_digits(std::uint16_t value);   // 7 gives 07, 126 gives 26
// Commas every three characters from the right, a trailing 'k' not counted:
// 1234567 gives 1,234,567, 1234k gives 1,234k, -123 gives -,123. Capacity 128.
std::string group_thousands(std::string_view text);

// Text to numbers: every digit of the text, joined, read as a decimal; 0 when
// there is none or the digits exceed 2147483647.
std::int32_t digits_value(std::string_view text);
std::int16_t digits_int(std::string_view text);     // low 16 bits, signed
std::uint16_t digits_word(std::string_view text);   // low 16 bits, unsigned
// A whole number and nothing else (blanks around it allowed, a sign in
// front); nullopt for anything else or beyond 32 bits. For outside input
// where a wrong value must be told from 0.
std::optional<std::int32_t> whole_number(std::string_view text);

// Padding, trimming, case, search. Both pads count every stored character,
// colour codes included.
std::string pad_right(std::string_view text, int width);   // cut or padded to exactly width
std::string pad_left(std::string_view text, int width);    // spaces in front while shorter
void trim_right(std::string& text);                        // codes 0..32 off the end
void trim_left(std::string& text);                         // codes 0..32 off the front
void upper_in_place(std::string& text);                    // a..z only
std::string upper_copy(std::string_view text);
int char_pos(char c, std::string_view text);   // 1-based, 0 when absent
// Up to 10 replacements of the first occurrence of old_text, each search from
// the start; the result is cut to 255. An empty old_text is never found.
void replace_text(std::string& text, std::string_view old_text, std::string_view new_text);
// Text for a log (standard error): no BEL (the beeps are the console's) and
// no CR, so lines end in LF alone.
std::string log_text(std::string_view text);
bool test_bits(std::uint8_t a, std::uint8_t b);
// The variable's value, cut to 20 characters and upper-cased, is "ON".
bool env_is_on(std::string_view name);
