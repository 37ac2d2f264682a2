// SPDX-License-Identifier: MIT
#include "game/turns.h"

#include <orvane/door.h>
#include "display/output.h"
#include "game/game_state.h"
#include "game/game_text.h"
#include "tests/game/game_session.h"

using namespace game_test;

namespace {

using turns = game_session;

std::string bar(char left, char fill, char right) {
    return " " + std::string(1, left) + std::string(76, fill) + std::string(1, right);
}

std::string cell_row(std::string left, std::string right) {
    left.resize(37, ' ');
    right.resize(38, ' ');
    return " \xBA " + left + right + "\xBA";
}

}   // namespace

TEST_F(turns, status_box_is_seventy_nine_columns_wide) {
    g_game.human_score = 12;
    g_game.computer_score = 345;
    show_status_box(3, 7, "BOTTOM");
    const auto lines = visible_lines(caller_sent());
    ASSERT_GE(lines.size(), 8u);
    const std::vector<std::string> want = {
        bar('\xC9', '\xCD', '\xBB'),
        " \xBA" + std::string(31, ' ') + "Halvoric v2.1a" + std::string(31, ' ') + "\xBA",
        bar('\xC7', '\xC4', '\xB6'),
        cell_row("Human Score    : 12", "Death Number  : 7"),
        cell_row("Computer Score : 345", "Current Round : 3"),
        bar('\xC7', '\xC4', '\xB6'),
        " \xBA" + std::string(19, ' ') + "It Is Current The BOTTOM Of The Round." + std::string(19, ' ') + "\xBA",
        bar('\xC8', '\xCD', '\xBC'),
    };
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(lines[k], want[k]) << "line " << k + 1;
        EXPECT_EQ(lines[k].size(), 79u) << "line " << k + 1;
    }
}

TEST_F(turns, roll_line_prompt_begins_at_column_forty_one) {
    struct {
        std::int16_t roll, pot, die_1, die_2;
        std::string_view shown;
    } cases[] = {
        {1, 5, 3, 4, " [  1] Score:   5   3 + 4 = 7"},
        {12, 60, 6, 6, " [ 12] Score:  60   6 + 6 = 12"},
        {199, 995, 1, 1, " [199] Score: 995   1 + 1 = 2"},
    };
    for (const auto& c : cases) {
        fake_serial_clear_sent();
        display_text(roll_line(c.roll, c.pot, c.die_1, c.die_2));
        const std::string line = visible(caller_sent());
        EXPECT_EQ(line, std::string(c.shown) + std::string(40 - c.shown.size(), ' ') + "Continue? <Y/n/r> ");
    }
}

TEST_F(turns, roll_line_colours) {
    display_text(roll_line(1, 5, 3, 4));
    const std::string sent = caller_sent();
    // Red brackets, yellow numbers, bright cyan "Score:", bright white pot,
    // green signs, and the prompt yellow with the answer to come in white.
    const std::string red = "\x1b[0;31m", yellow = "\x1b[0;1;33m", cyan = "\x1b[0;1;36m";
    const std::string white = "\x1b[0;1m", green = "\x1b[0;32m";
    EXPECT_NE(sent.find(red + "[" + yellow + "  1" + red + "] " + cyan + "Score: " + white + "  5  " + yellow + " 3" +
                        green + " +" + yellow + " 4" + green + " = " + yellow + "7"),
              std::string::npos);
    EXPECT_NE(sent.find(yellow + "Continue? <Y/n/r> " + white), std::string::npos);
}

TEST_F(turns, death_on_the_first_roll_loses_the_pot_unasked) {
    g_game.seed = 1009;   // death number 6, then dice 2 and 4
    g_game.human_score = 40;
    fake_serial_feed("N\r");
    const std::uint32_t start_ms = clock_ms();
    human_half(1);
    const std::string sent = caller_sent();
    const std::vector<reference_roll> want = {{1, 5, 2, 4, '!'}};
    EXPECT_EQ(rolls_seen(sent), want);
    EXPECT_NE(visible(sent).find("Sorry, But You're DEAD!"), std::string::npos);
    EXPECT_EQ(g_game.human_score, 40);
    EXPECT_EQ(clock_ms() - start_ms, 2000u);
    EXPECT_EQ(count_of(visible(sent), "Your New Score Is"), 0u);
}

TEST_F(turns, redraw_shows_the_same_roll_and_empty_answers_are_read_again) {
    g_game.seed = 1000;   // death number 12, then 6+4 and 5+2
    g_game.human_score = 7;
    // Two bare Enters, then words read by their first letter only.
    fake_serial_feed("\r\rroll\ryes\rno\r");
    const std::uint32_t start_ms = clock_ms();
    human_half(2);
    const std::string sent = caller_sent();
    // The first prompt is answered by the bare Enters, then by the word on a
    // line of its own, with no new prompt.
    const std::vector<reference_roll> want = {{1, 5, 6, 4, '!'}, {1, 5, 6, 4, 'Y'}, {2, 10, 5, 2, 'N'}};
    auto seen = rolls_seen(sent);
    for (auto& roll : seen) roll.after = static_cast<char>(std::toupper(static_cast<unsigned char>(roll.after)));
    EXPECT_EQ(seen, want);
    const std::string shown = visible(sent);
    const std::size_t prompt = shown.find("Continue? <Y/n/r> ") + 18;
    EXPECT_EQ(orvane::upper_text(shown.substr(prompt, 8)), "\r\n\r\nROLL");
    EXPECT_EQ(count_of(visible(sent), "It Is Current The TOP Of The Round."), 2u);
    EXPECT_EQ(count_of(visible(sent), "Death Number  : 12"), 2u);
    EXPECT_EQ(g_game.human_score, 17);
    EXPECT_NE(visible(sent).find("Your New Score Is 17."), std::string::npos);
    EXPECT_EQ(clock_ms() - start_ms, 2000u);
}

// The coin is drawn after the death number and the two dice of a surviving
// first roll; the computer is 50 ahead, so its lead test fails at once.
// Seeds worked out by hand from the generator: 49 gives death 3, dice 4 + 3
// and coin 50; 146 gives death 9, dice 2 + 5 and coin 51.
TEST_F(turns, computer_rolls_on_at_a_coin_of_50_and_banks_at_51) {
    struct {
        std::uint32_t seed;
        int death, die_1, die_2;
        char answer;
    } cases[] = {
        {49, 3, 4, 3, 'Y'},
        {146, 9, 2, 5, 'N'},
    };
    for (const auto& c : cases) {
        SetUp();
        g_game.seed = c.seed;
        g_game.human_score = 0;
        g_game.computer_score = 50;
        computer_half(4);
        const std::string sent = caller_sent();
        const auto rolls = rolls_seen(sent);
        SCOPED_TRACE(c.seed);
        ASSERT_GE(rolls.size(), 1u);
        EXPECT_NE(visible(sent).find("Death Number  : " + std::to_string(c.death)), std::string::npos);
        EXPECT_EQ(rolls[0].die_1, c.die_1);
        EXPECT_EQ(rolls[0].die_2, c.die_2);
        EXPECT_EQ(rolls[0].after, c.answer);
        if (c.answer == 'Y') {
            EXPECT_GE(rolls.size(), 2u);   // rolled on
        } else {
            EXPECT_EQ(rolls.size(), 1u);   // banked the pot of 5
            EXPECT_EQ(g_game.computer_score, 55);
        }
    }
}

TEST_F(turns, computer_follows_its_rule) {
    struct {
        std::uint32_t seed;
        std::int16_t human, computer;
        const char* what;
    } cases[] = {
        {7, 100, 0, "behind: rolls on without a coin until the pot makes up the lead, box again after roll 13"},
        {5, 0, 0, "both at 0: no coin at pots 5 and 10"},
        {5, 0, 50, "ahead: a coin on every surviving roll"},
    };
    for (const auto& c : cases) {
        SetUp();
        g_game.seed = c.seed;
        g_game.human_score = c.human;
        g_game.computer_score = c.computer;
        reference_generator random{c.seed};
        int computer = c.computer;
        const reference_half half = reference_computer_half(random, 4, c.human, computer);
        const std::uint32_t start_ms = clock_ms();
        computer_half(4);
        const std::string sent = caller_sent();
        EXPECT_EQ(rolls_seen(sent), half.rolls) << c.what;
        EXPECT_EQ(g_game.computer_score, computer) << c.what;
        EXPECT_EQ(g_game.human_score, c.human) << c.what;
        EXPECT_EQ(g_game.seed, random.seed) << c.what;   // no draw more, none less
        std::uint32_t want_ms = 0;
        for (const auto& roll : half.rolls) want_ms += roll.after == '!' ? 2000 : roll.after == ' ' ? 0 : 1000;
        EXPECT_EQ(clock_ms() - start_ms, want_ms) << c.what;
        std::size_t boxes = 1;
        for (const auto& roll : half.rolls) boxes += roll.after == ' ';
        EXPECT_EQ(count_of(visible(sent), "It Is Current The BOTTOM Of The Round."), boxes) << c.what;
        if (half.rolls.back().after == 'N') {
            EXPECT_NE(visible(sent).find("The Computer's New Score Is " + std::to_string(computer) + "."),
                      std::string::npos);
        }
    }
}

// With the caller gone nobody reads the screen: the pauses after a death and
// after each of the computer's rolls end at once, and the game's draws and
// scores come out as they would have, so the node is free for the next call.
TEST_F(turns, a_hang_up_cuts_the_pauses_short) {
    g_game.seed = 1009;   // death number 6, then dice 2 and 4
    g_game.human_score = 40;
    fake_serial_hang_up();
    std::uint32_t start_ms = clock_ms();
    human_half(1);
    EXPECT_EQ(clock_ms() - start_ms, 0u);
    EXPECT_EQ(g_game.human_score, 40);
    EXPECT_NE(g_call.carrier, carrier_state::present);

    SetUp();
    g_game.seed = 7;   // behind by 100: rolls on, a second's pause after each
    g_game.human_score = 100;
    g_game.computer_score = 0;
    reference_generator random{7};
    int computer = 0;
    const reference_half half = reference_computer_half(random, 4, 100, computer);
    ASSERT_GE(half.rolls.size(), 3u);
    fake_serial_hang_up();
    start_ms = clock_ms();
    computer_half(4);
    EXPECT_EQ(clock_ms() - start_ms, 0u);
    EXPECT_EQ(g_game.computer_score, computer);
    EXPECT_EQ(g_game.seed, random.seed);
}
