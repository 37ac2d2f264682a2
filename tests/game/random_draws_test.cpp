// SPDX-License-Identifier: MIT
#include "game/random_draws.h"

#include <gtest/gtest.h>

#include "game/game_state.h"
#include "tests/fakes/fake_clock.h"
#include "tests/support/reset.h"

// Seeds below were worked out by hand from seed' = seed * 134775813 + 1 mod
// 2^32; the ones named "gives N" make the next high word N.
namespace {
// Checks the game's random draws against values worked out by hand: the raw sequence, the capped
// roll and the seed taken from the clock. They share g_game.seed, which every draw replaces, so
// each test sets it first and the order of draws matters.
constexpr std::uint32_t gives_0 = 0x26b05733;
constexpr std::uint32_t gives_5 = 0x72b15733;
constexpr std::uint32_t gives_9 = 0x15e55733;
constexpr std::uint32_t gives_10 = 0xbeb25733;
constexpr std::uint32_t gives_11 = 0x677f5733;
}   // namespace

TEST(random_draws, sequence_is_the_linear_congruential_one) {
    reset_all();
    g_game.seed = 0x12345678;
    const std::uint32_t seeds[] = {0xcb5b9059, 0x79ffb5be, 0xd9a484b7, 0xf25cf394};
    const std::uint16_t high_mod_1000[] = {52059 % 1000, 31231 % 1000, 55716 % 1000, 62044 % 1000};
    for (int k = 0; k < 4; ++k) {
        // The draw comes first, since it moves the seed checked next. The result uses the high
        // word: 0xcb5b is 52059, which gives 59.
        EXPECT_EQ(random_below(1000), high_mod_1000[k]);
        EXPECT_EQ(g_game.seed, seeds[k]);
    }
    g_game.seed = 0;
    EXPECT_EQ(random_below(7), 0);   // seed 1: high word 0
    EXPECT_EQ(random_below(0), 0);   // n = 0 still moves the seed
    EXPECT_EQ(g_game.seed, 0x08088406u);
}

// With limit 12 and base 2, a draw of 11 makes 13 and is cut to 12, so both 10 and 11 give 12.
TEST(random_draws, roll_capped_folds_the_top_draws_into_the_limit) {
    reset_all();
    struct {
        std::uint32_t seed;
        std::int16_t limit, base, want;
    } cases[] = {
        {gives_0, 12, 2, 2},  {gives_9, 12, 2, 11},  {gives_10, 12, 2, 12}, {gives_11, 12, 2, 12},
        {gives_0, 6, 1, 1},   {gives_5, 6, 1, 6},    {gives_11, 6, 1, 6},   // 11 mod 6 = 5
        {gives_0, 100, 1, 1}, {gives_9, 100, 1, 10},
    };
    for (const auto& c : cases) {
        g_game.seed = c.seed;
        EXPECT_EQ(roll_capped(c.limit, c.base), c.want) << std::hex << c.seed;
    }
}

TEST(random_draws, randomize_takes_the_time_of_day) {
    reset_all();
    wall_time now;
    now.hour = 23;
    now.minute = 59;
    now.second = 58;
    now.hundredths = 99;
    fake_clock_set_wall(now);
    randomize();
    // Each part fills one byte: 58, 99, 23 and 59 make 0x3A63173B.
    EXPECT_EQ(g_game.seed, (std::uint32_t{58 * 256 + 99} << 16) | (23 * 256 + 59));
}
