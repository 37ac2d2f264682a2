// SPDX-License-Identifier: MIT
#include "game/game_text.h"

#include <gtest/gtest.h>

#include <orvane/door.h>
#include "tests/support/reset.h"

TEST(game_text, center_text_puts_the_larger_half_on_the_right) {
    reset_all();
    struct {
        std::string_view text;
        int width;
        std::string want;
    } cases[] = {
        {"abc", 10, "   abc    "},   // b = 5 - 1 = 4 on the right, 3 on the left
        {"abcd", 10, "   abcd   "},
        {"abcdefghi", 10, "abcdefghi "},    // one short of an even width: one space on the right only
        {"abcdefghij", 10, "abcdefghij"},   // as wide as the width: unchanged
        {"abcdefghijkl", 10, "abcdefghijkl"},
        {"", 4, "    "},
        {"@X0Eab", 10, "  @X0Eab  "},   // colour codes count as characters
    };
    for (const auto& c : cases) EXPECT_EQ(center_text(c.text, c.width), c.want) << c.text << " in " << c.width;
}

TEST(game_text, pad_left_with_and_upper_text) {
    reset_all();
    EXPECT_EQ(pad_left_with("7", 3, '0'), "007");
    EXPECT_EQ(pad_left_with("1234", 3, '0'), "1234");
    EXPECT_EQ(pad_left_with("x", -5, '*'), "x");
    EXPECT_EQ(pad_left_with("x", 300, '*').size(), 255u);   // the width is taken as 0..255
    EXPECT_EQ(orvane::upper_text("NoNe 1a-z\x81"), "NONE 1A-Z\x81");
}

TEST(game_text, sums_stop_at_the_sixteen_bit_limit) {
    reset_all();
    EXPECT_EQ(add_capped(32760, 5), 32765);
    EXPECT_EQ(add_capped(32765, 5), 32767);
    EXPECT_EQ(add_capped(32767, 1), 32767);
    EXPECT_EQ(add_capped(-32768, -1), -32768);
}
