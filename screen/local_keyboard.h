// SPDX-License-Identifier: MIT
// The local keyboard, in PC BIOS codes: an ordinary key is its CP437 byte, an
// extended key reads as 0 followed by its scan code.
#pragma once
#include <cstdint>

// Scan codes of the extended keys the door knows.
namespace scan {
inline constexpr std::uint8_t f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64, f7 = 65, f8 = 66, f9 = 67, f10 = 68;
inline constexpr std::uint8_t shift_f1 = 84, shift_f10 = 93;
inline constexpr std::uint8_t home = 71, up = 72, page_up = 73, down = 80, page_down = 81;
inline constexpr std::uint8_t alt_b = 48, alt_f = 33, alt_i = 23, alt_m = 50, alt_n = 49, alt_p = 25, alt_x = 45;
}   // namespace scan

// True when a key is waiting; also brings pending screen output up to date.
bool local_key_pressed();
// The next key byte; 255 when none is waiting (ask local_key_pressed first).
std::uint8_t local_read_key();
