// SPDX-License-Identifier: MIT
#include "game/turns.h"

#include <orvane/door.h>
#include "game/game_flow.h"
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
constexpr int box_inner_width = 76;

std::string box_edge(char left, char fill, char right) {
    return " @X19" + std::string(1, left) + std::string(box_inner_width, fill) + std::string(1, right) + "@X07";
}

std::string box_row(std::string_view inner) {
    return " @X19" + std::string(1, frame_vertical) + std::string(inner) + "@X19" +
           std::string(1, frame_vertical) + "@X07";
}

std::string score_row(std::string_view left_label, std::int16_t left_value, std::string_view right_label,
                      std::int16_t right_value) {
    return box_row("@X30 " + padded_right(std::string(left_label) + "@X31" + number_text(left_value), 41) + "@X30" +
                   padded_right(std::string(right_label) + "@X31" + number_text(right_value), 42));
}

std::int16_t death_draw() { return roll_capped(12, 2); }
std::int16_t die_draw() { return roll_capped(6, 1); }

// Waits for a non-empty answer; an empty line is read again without a new prompt.
char read_answer() {
    do {
        read_caller_command();
    } while (command_line_empty() && !call_ended());
    if (call_ended()) return_to_bbs();
    const std::string word = take_command_word();
    if (word.empty()) return ' ';
    return upper_text(word.substr(0, 1))[0];
}

}  // namespace

void show_status_box(std::int16_t round, std::int16_t death_number, std::string_view half_label) {
    clear_game_screen();
    show_line(box_edge(frame_top_left, frame_double, frame_top_right));
    show_line(box_row("@X1E" + center_text(std::string(game_name) + " v" + std::string(game_version),
                                           box_inner_width)));
    show_line(box_edge(frame_tee_left, frame_single, frame_tee_right));
    show_line(score_row("Human Score    : ", game.human_score, "Death Number  : ", death_number));
    show_line(score_row("Computer Score : ", game.computer_score, "Current Round : ", round));
    show_line(box_edge(frame_tee_left, frame_single, frame_tee_right));
    show_line(box_row("@X0E" + center_text("It Is Current The " + std::string(half_label) + " Of The Round.",
                                           box_inner_width)));
    show_line(box_edge(frame_bottom_left, frame_double, frame_bottom_right));
}

std::string roll_line(std::int16_t roll_number, std::int16_t pot, std::int16_t die_1, std::int16_t die_2) {
    const std::int16_t sum = static_cast<std::int16_t>(die_1 + die_2);
    std::string line = " @X04[@X0E" + padded_left(number_text(roll_number), 3) + "@X04] @X0BScore: @X0F" +
                       padded_left(number_text(pot), 3) + "  ";
    line += "@X0E" + padded_left(number_text(die_1), 2) + "@X02 +@X0E" + padded_left(number_text(die_2), 2) +
            "@X02 = @X0E" + number_text(sum);
    return padded_right(line, 80) + "@X0EContinue? <Y/n/r> @X0F";
}

bool computer_trails(std::int16_t computer_score, std::int16_t pot, std::int16_t human_score) {
    // Figured in 32 bits: with the scores held at 32767 a 16-bit sum could
    // wrap and turn the test round.
    return std::int32_t{computer_score} + pot < std::int32_t{human_score} + 15;
}

void human_half(std::int16_t round) {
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
            show_status_box(round, death_number, "TOP");
            redraw = false;
            next_line();
        }
        if (roll) {
            die_1 = die_draw();
            die_2 = die_draw();
        } else {
            roll = true;
        }
        show_text(roll_line(roll_number, pot, die_1, die_2));
        if (die_1 + die_2 == death_number) {
            next_line();
            next_line();
            show_line(" @X02" + center_text("Sorry, But You're @X8EDEAD@X02!", 82));
            pause_ms(2000);
            done = true;
        } else {
            switch (read_answer()) {
            case 'N':
                set_human_score(add_capped(game.human_score, pot));
                done = true;
                next_line();
                next_line();
                show_line(" @X0E" + center_text("Your New Score Is @X0F" + number_text(game.human_score) + "@X0E.",
                                                86));
                pause_ms(2000);
                break;
            case 'R':
                redraw = true;
                roll = false;
                break;
            default:
                break;
            }
        }
        if (roll) {
            pot = add_capped(pot, 5);
            roll_number = add_capped(roll_number, 1);
        }
    }
}

void computer_half(std::int16_t round) {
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
            show_status_box(round, death_number, "BOTTOM");
            next_line();
            redraw = false;
        }
        if (roll) {
            die_1 = die_draw();
            die_2 = die_draw();
        }
        show_text(roll_line(roll_number, pot, die_1, die_2));
        // After rolls 13, 26, 39... the box is drawn again and the same roll
        // line shown once more before it is judged.
        if (roll && roll_number % 13 == 0) {
            roll = false;
            redraw = true;
            continue;
        }
        roll = true;
        if (die_1 + die_2 == death_number) {
            next_line();
            next_line();
            show_line(" @X02" + center_text("The Computer Has @X8EDIED@X02!", 86));
            pause_ms(2000);
            done = true;
        } else if (computer_trails(game.computer_score, pot, game.human_score) || roll_capped(100, 1) <= 50) {
            show_line("Y");
            pause_ms(1000);
        } else {
            show_line("N");
            set_computer_score(add_capped(game.computer_score, pot));
            next_line();
            next_line();
            show_line(" @X0E" + center_text("The Computer's New Score Is @X0F" + number_text(game.computer_score) +
                                            "@X0E.", 86));
            pause_ms(1000);
            done = true;
        }
        if (roll) {
            pot = add_capped(pot, 5);
            roll_number = add_capped(roll_number, 1);
        }
    }
}
