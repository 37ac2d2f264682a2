// SPDX-License-Identifier: MIT
// One visit to the game: configuration, title, instructions, ten rounds, the
// outcome; the way back to the BBS is game/game_screen.h's.
#pragma once
#include <string_view>

#include "game/game_screen.h"

// The game's part of the program entry, from door_startup to return_to_bbs.
// The unit initialisations come before it (main); it never returns.
[[noreturn]] void run_halvoric();
// The visit once the toolkit has started: the door's name, configuration,
// title, instructions, the seed, the ten rounds, and back to the BBS.
[[noreturn]] void halvoric_visit();

// Line 3 of the configuration file is the BBS name, lines 6 to 8 the three
// bulletin paths; missing lines leave empty values.
void read_game_config();
// The same from a configuration file named here.
void read_game_config_file(std::string_view file_name);
// Ten rounds and the outcome. A winner's margin enters the top scores and the
// bulletins; a loser (a tie included) is marked to be logged off.
void play_game();
void show_win();
void show_loss();
