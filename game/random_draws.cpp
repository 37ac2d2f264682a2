// SPDX-License-Identifier: MIT
#include "game/random_draws.h"

#include <algorithm>

#include <orvane/door.h>
#include "game/game_state.h"

using namespace orvane;

void randomize() {
    const day_time now = day_time_now();
    const std::uint32_t low = std::uint32_t{now.hour} * 256u + now.minute;
    const std::uint32_t high = std::uint32_t{now.second} * 256u + now.hundredths;
    set_seed((high << 16) | low);
}

std::uint16_t random_below(std::uint16_t n) {
    // The seed advances even when n is 0, so every call uses up one draw. Unsigned arithmetic
    // wraps at 32 bits, as the sequence needs.
    set_seed(g_game.seed * 134775813u + 1u);
    if (n == 0) return 0;
    return static_cast<std::uint16_t>((g_game.seed >> 16) % n);
}

std::int16_t roll_capped(std::int16_t limit, std::int16_t base) {
    // With limit 6 and base 1 the draw is 0 to 5, giving 1 to 6.
    const std::int32_t drawn = std::int32_t{base} + random_below(static_cast<std::uint16_t>(limit));
    return static_cast<std::int16_t>(std::min<std::int32_t>(limit, drawn));
}
