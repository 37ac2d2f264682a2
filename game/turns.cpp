// SPDX-License-Identifier: MIT
#include "game/turns.h"

#include <orvane/door.h>
#include "game/game_screen.h"
#include "game/game_state.h"
#include "game/game_text.h"
#include "game/random_draws.h"

using namespace orvane;

namespace {

constexpr char frame_vertical = static_cast<char>(186);
constexpr char frame_top_left = static_cast<char>(201);
constexpr char frame_top_right = static_cast<char>(187);
constexpr char frame_bottom_left = static_cast<char>(200);
constexpr char frame_bottom_right = static_cast<char>(188);
constexpr char frame_double = static_cast<char>(205);
constexpr char frame_single = static_cast<char>(196);
constexpr char frame_tee_left = static_cast<char>(199);
constexpr char frame_tee_right = static_cast<char>(182);
// With the two frame characters a line shows 78 columns, so the inner part given to box_row must
// show exactly 76.
constexpr int box_inner_width = 76;

std::string box_edge(char left, char fill, char right) {
    return " @X19" + std::string(1, left) + std::string(box_inner_width, fill) + std::string(1, right) + "@X07";
}

std::string box_row(std::string_view inner) {
    return " @X19" + std::string(1, frame_vertical) + std::string(inner) + "@X19" + std::string(1, frame_vertical) +
           "@X07";
}

// The widths include the colour codes: 1 blank, 41 - 4 = 37 columns and 42 - 4 = 38 columns make
// the 76 inside the frame.
std::string score_row(std::string_view left_label, std::int16_t left_value, std::string_view right_label,
                      std::int16_t right_value) {
    return box_row("@X30 " + padded_right(std::string(left_label) + "@X31" + number_text(left_value), 41) + "@X30" +
                   padded_right(std::string(right_label) + "@X31" + number_text(right_value), 42));
}

// The draw of 0..11 plus 2 gives 2..13, and 13 is held at 12, so 12 comes up about twice as often
// as any other death number. The die below gives 0..5 plus 1 and never reaches its cap.
std::int16_t death_draw() { return roll_capped(12, 2); }
std::int16_t die_draw() { return roll_capped(6, 1); }

// Waits for a non-empty answer; an empty line is read again without a new prompt.
char read_answer() {
    do {
        read_caller_command();
    } while (command_line_empty() && !call_ended());
    // This must come before the answer is used: an ended call also leaves the loop above, and
    // return_to_bbs does not come back.
    if (call_ended()) return_to_bbs();
    const std::string word = take_command_word();
    // A line with no word in it gives a blank, which human_half takes like any answer but N or R:
    // roll again.
    if (word.empty()) return ' ';
    return upper_text(word.substr(0, 1))[0];
}

}   // namespace

void show_status_box(std::int16_t round, std::int16_t death_number, std::string_view half_label) {
    clear_game_screen();
    show_line(box_edge(frame_top_left, frame_double, frame_top_right));
    show_line(
        box_row("@X1E" + center_text(std::string(game_name) + " v" + std::string(game_version), box_inner_width)));
    show_line(box_edge(frame_tee_left, frame_single, frame_tee_right));
    show_line(score_row("Human Score    : ", g_game.human_score, "Death Number  : ", death_number));
    show_line(score_row("Computer Score : ", g_game.computer_score, "Current Round : ", round));
    show_line(box_edge(frame_tee_left, frame_single, frame_tee_right));
    show_line(box_row("@X0E" +
                      center_text("It Is Current The " + std::string(half_label) + " Of The Round.", box_inner_width)));
    show_line(box_edge(frame_bottom_left, frame_double, frame_bottom_right));
}

std::string roll_line(std::int16_t roll_number, std::int16_t pot, std::int16_t die_1, std::int16_t die_2) {
    const std::int16_t sum = static_cast<std::int16_t>(die_1 + die_2);
    std::string line = " @X04[@X0E" + padded_left(number_text(roll_number), 3) + "@X04] @X0BScore: @X0F" +
                       padded_left(number_text(pot), 3) + "  ";
    line += "@X0E" + padded_left(number_text(die_1), 2) + "@X02 +@X0E" + padded_left(number_text(die_2), 2) +
            "@X02 = @X0E" + number_text(sum);
    // The ten colour codes take 40 of the 80 characters, so the prompt starts after 40 visible
    // columns whether the sum has one digit or two.
    return padded_right(line, 80) + "@X0EContinue? <Y/n/r> @X0F";
}

// True while banking the pot would leave the computer less than 15 ahead. With 100 against 110, a
// pot of 20 gives 120 < 125 and it rolls on; a pot of 25 gives 125 and the test fails.
bool computer_trails(std::int16_t computer_score, std::int16_t pot, std::int16_t human_score) {
    // Figured in 32 bits: with the scores held at 32767 a 16-bit sum could
    // wrap and turn the test round.
    return std::int32_t{computer_score} + pot < std::int32_t{human_score} + 15;
}

namespace {

// What a player does with a roll that did not die.
enum class half_choice { roll_on, bank, redraw };

// What makes a half the caller's or the computer's: its texts, its pauses
// and its choices; the roll, the pot and the death test are the same.
struct half_player {
    std::string_view label;   // in the status box: "TOP", "BOTTOM"
    std::string_view death_text;
    int death_width;                   // the death line is centred in this
    std::string_view new_score_text;   // before the new score
    std::uint32_t bank_pause_ms;
    // After a roll line, before it is judged: true to draw the box again
    // and show the same roll once more.
    bool (*shows_again)(std::int16_t roll_number);
    half_choice (*choose)(std::int16_t pot);
    std::int16_t (*bank)(std::int16_t pot);   // the new score
};

bool never_again(std::int16_t) { return false; }

// Y (or anything else) rolls on, N banks, R draws the box again.
half_choice human_choice(std::int16_t) {
    switch (read_answer()) {
    case 'N': return half_choice::bank;
    case 'R': return half_choice::redraw;
    default: return half_choice::roll_on;
    }
}

std::int16_t human_bank(std::int16_t pot) {
    set_human_score(add_capped(g_game.human_score, pot));
    return g_game.human_score;
}

// After rolls 13, 26, 39... the box is drawn again and the same roll line
// shown once more before it is judged.
bool every_thirteenth(std::int16_t roll_number) { return roll_number % 13 == 0; }

half_choice computer_choice(std::int16_t pot) {
    if (computer_trails(g_game.computer_score, pot, g_game.human_score) || roll_capped(100, 1) <= 50) {
        show_line("Y");
        pause_ms(1000);
        return half_choice::roll_on;
    }
    show_line("N");
    return half_choice::bank;
}

std::int16_t computer_bank(std::int16_t pot) {
    set_computer_score(add_capped(g_game.computer_score, pot));
    return g_game.computer_score;
}

constexpr half_player human_player = {
    "TOP", "Sorry, But You're @X8EDEAD@X02!", 82, "Your New Score Is", 2000, never_again, human_choice, human_bank};
constexpr half_player computer_player = {"BOTTOM",
                                         "The Computer Has @X8EDIED@X02!",
                                         86,
                                         "The Computer's New Score Is",
                                         1000,
                                         every_thirteenth,
                                         computer_choice,
                                         computer_bank};

void play_half(std::int16_t round, const half_player& player) {
    const std::int16_t death_number = death_draw();
    std::int16_t roll_number = 1;
    std::int16_t pot = 5;
    std::int16_t die_1 = 0;
    std::int16_t die_2 = 0;
    bool roll = true;
    bool redraw = true;
    bool done = false;
    while (!done) {
        if (redraw) {
            show_status_box(round, death_number, player.label);
            next_line();
            redraw = false;
        }
        if (roll) {
            die_1 = die_draw();
            die_2 = die_draw();
        }
        show_text(roll_line(roll_number, pot, die_1, die_2));
        if (roll && player.shows_again(roll_number)) {
            roll = false;
            redraw = true;
            continue;
        }
        roll = true;
        if (die_1 + die_2 == death_number) {
            next_line();
            next_line();
            show_line(" @X02" + center_text(std::string(player.death_text), player.death_width));
            pause_ms(2000);
            done = true;
            continue;
        }
        switch (player.choose(pot)) {
        case half_choice::bank: {
            const std::int16_t score = player.bank(pot);
            done = true;
            next_line();
            next_line();
            show_line(" @X0E" +
                      center_text(std::string(player.new_score_text) + " @X0F" + number_text(score) + "@X0E.", 86));
            pause_ms(player.bank_pause_ms);
            break;
        }
        case half_choice::redraw:
            redraw = true;
            roll = false;
            break;
        case half_choice::roll_on: break;
        }
        if (roll) {
            pot = add_capped(pot, 5);
            roll_number = add_capped(roll_number, 1);
        }
    }
}

}   // namespace

void human_half(std::int16_t round) { play_half(round, human_player); }

void computer_half(std::int16_t round) { play_half(round, computer_player); }
