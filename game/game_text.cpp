// SPDX-License-Identifier: MIT
#include "game/game_text.h"

#include <algorithm>

#include <orvane/door.h>

using namespace orvane;

std::string center_text(std::string_view text, int width) {
    const int length = static_cast<int>(text.size());
    // For the 21 characters of "Halvoric Top Players!" in 78, b is 39 - 10 = 29. Padding on the
    // right makes 50, and pad_left_with then adds the remaining 28 on the left.
    const int b = width / 2 - length / 2;
    std::string s(text);
    if (b > 0) s = padded_right(s, length + b);
    return pad_left_with(s, width, ' ');
}

std::string pad_left_with(std::string_view text, int width, char ch) {
    const std::size_t target = static_cast<std::size_t>(std::clamp(width, 0, 255));
    std::string s(text);
    if (s.size() < target) s.insert(0, target - s.size(), ch);
    return s;
}

std::int16_t add_capped(std::int16_t a, std::int16_t b) {
    // Added in 32 bits so that 30000 + 5000 is seen as 35000 and held at 32767.
    const std::int32_t sum = std::int32_t{a} + std::int32_t{b};
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(sum, INT16_MIN, INT16_MAX));
}
