// SPDX-License-Identifier: MIT
#include "game/game_flow.h"

#include <string>
#include <vector>

#include <orvane/door.h>
#include "game/bulletins.h"
#include "game/game_screen.h"
#include "game/game_state.h"
#include "game/game_text.h"
#include "game/random_draws.h"
#include "game/score_file.h"
#include "game/title_screen.h"
#include "game/turns.h"

using namespace orvane;

namespace {

constexpr std::size_t config_line_capacity = 255;
constexpr int rounds_per_game = 10;

}   // namespace

void run_halvoric() {
    start_call();
    halvoric_visit();
}

void halvoric_visit() {
    set_door_name(std::string(game_name) + " v" + std::string(game_version));
    // The configuration comes first because return_to_bbs prints the BBS name and record_win needs
    // the bulletin paths.
    read_game_config();
    show_title();
    ask_instructions();
    // This must come before play_game, whose draws continue from the seed set here; without it
    // they would start from the record's initial 0.
    randomize();
    play_game();
    return_to_bbs();
}

void read_game_config() { read_game_config_file(door_config_file()); }

void read_game_config_file(std::string_view file_name) {
    const std::vector<std::string> lines = read_text_lines(file_name, config_line_capacity, 8);
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        if (number == 3) set_bbs_name(lines[number - 1]);
        if (number >= 6) set_bulletin_path(number - 6, lines[number - 1]);
    }
}

void play_game() {
    start_game_scores();
    bool done = false;
    do {
        // The call is tested before each half, so a caller lost during the human half skips the
        // computer's half too.
        if (call_ended()) done = true;
        else human_half(g_game.round);
        if (call_ended()) done = true;
        else computer_half(g_game.round);
        next_round();
        // next_round has already counted on, so the round reads 11 once the tenth has been played.
        if (g_game.round == rounds_per_game + 1) done = true;
    } while (!done);
    // return_to_bbs never comes back, so a game cut short by a lost call reaches neither the score
    // file nor the log-off below.
    if (call_ended()) return_to_bbs();

    if (g_game.computer_score < g_game.human_score) {
        show_win();
        set_game_won(true);
    } else {
        show_loss();
        set_game_won(false);
    }
    if (g_game.won) {
        // Scores are held at 0..32767, so the margin always fits.
        record_win(static_cast<std::int16_t>(g_game.human_score - g_game.computer_score));
    } else {
        log_off_caller();
    }
}

void show_win() {
    show_line("@CLS@");
    next_line();
    show_line(" @X0E" + center_text("Well, You've Beaten The Computer!", 78));
    next_line();
    show_line(" @X0E" + center_text("Now, Let's See If You Made It Into The Top Scores...", 78));
}

void show_loss() {
    show_line("@CLS@");
    next_line();
    show_line(" @X0E" + center_text("Well, The Computer Has Beaten You Butt!", 78));
    next_line();
    show_line(" @X02" + center_text("You Will Now Be Logged Off...", 78));
    wait_for_enter();
}
