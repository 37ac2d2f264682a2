// SPDX-License-Identifier: MIT
// The small text routines every game screen uses. Widths count every stored
// character, colour codes included.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The text with width div 2 - length div 2 spaces on its right and the rest
// of width on its left; a text of width characters or more is unchanged.
std::string center_text(std::string_view text, int width);
// ch in front until the length is at least width (width taken as 0..255):
// unlike the door's padded_left, a text up to 255 wide, such as the title
// box's lines, is never cut.
std::string pad_left_with(std::string_view text, int width, char ch);

// Sum of two 16-bit values held at the 16-bit limits instead of wrapping:
// a score, pot or roll number stops at 32767 and never turns negative.
std::int16_t add_capped(std::int16_t a, std::int16_t b);
