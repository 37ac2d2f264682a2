#include "game/game_flow.h"

#include <string>

#include "game/bulletins.h"
#include "game/door_calls.h"
#include "game/game_state.h"
#include "game/game_text.h"
#include "game/random_draws.h"
#include "game/score_file.h"
#include "game/title_screen.h"
#include "game/turns.h"

namespace {

constexpr std::size_t door_name_capacity = 20;
constexpr std::size_t config_line_capacity = 255;
constexpr int rounds_per_game = 10;

}  // namespace

void run_halvoric() {
    door_startup();
    halvoric_visit();
}

void halvoric_visit() {
    door.door_name = (std::string(game_name) + " v" + std::string(game_version)).substr(0, door_name_capacity);
    fault_report_prepare();     // a crash report from here on names the game
    read_game_config();
    show_title();
    ask_instructions();
    randomize();
    play_game();
    return_to_bbs();
}

void read_game_config() {
    text_file file;
    assign_file(file, door.config_file_name);
    text_reset(file);
    std::string line;
    for (int number = 1; number <= 8 && !text_eof(file); ++number) {
        text_read_line_cut(file, line, config_line_capacity);
        if (number == 3) game.bbs_name = line;
        if (number >= 6) game.bulletin_paths[static_cast<std::size_t>(number - 6)] = line;
    }
    text_close(file);
}

void play_game() {
    game.human_score = 0;
    game.computer_score = 0;
    game.round = 1;
    bool done = false;
    do {
        if (door.call_dropped) done = true;
        else human_half(game.round);
        if (door.call_dropped) done = true;
        else computer_half(game.round);
        ++game.round;
        if (game.round == rounds_per_game + 1) done = true;
    } while (!done);
    if (door.call_dropped) return_to_bbs();

    if (game.computer_score < game.human_score) {
        show_win();
        game.won = true;
    } else {
        show_loss();
        game.won = false;
    }
    if (game.won) {
        // Scores are held at 0..32767, so the margin always fits.
        record_win(static_cast<std::int16_t>(game.human_score - game.computer_score));
    } else {
        door.exit_reason = 'G';
        door.call_dropped = true;
    }
}

void show_win() {
    display_line("@CLS@");
    new_line();
    display_line(" @X0E" + center_text("Well, You've Beaten The Computer!", 78));
    new_line();
    display_line(" @X0E" + center_text("Now, Let's See If You Made It Into The Top Scores...", 78));
}

void show_loss() {
    display_line("@CLS@");
    new_line();
    display_line(" @X0E" + center_text("Well, The Computer Has Beaten You Butt!", 78));
    new_line();
    display_line(" @X02" + center_text("You Will Now Be Logged Off...", 78));
    press_enter();
}

void return_to_bbs() {
    new_line();
    display_line(" @X0ENow Returning To @X0F" + game.bbs_name + " @X05...");
    door_exit();
}

void clear_game_screen() {
    if (pcb.graphics_mode == 'Y') clear_screen();
    else local_clear();
}
