// SPDX-License-Identifier: MIT
// The game's dice generator: a 32-bit linear congruential sequence in
// g_game.seed. Nothing but the game draws from it, in a fixed order: the death
// number, then die 1 and die 2 of each fresh roll, then the computer's coin
// only when its lead test fails.
#pragma once
#include <cstdint>

// Seeds from the time of day: low word hour*256+minute, high word
// second*256+hundredths.
void randomize();
// seed := seed * 134775813 + 1; the high 16 bits modulo n (0 for n = 0).
std::uint16_t random_below(std::uint16_t n);
// min(limit, base + random_below(limit)).
std::int16_t roll_capped(std::int16_t limit, std::int16_t base);
