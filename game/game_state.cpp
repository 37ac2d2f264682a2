// SPDX-License-Identifier: MIT
#include "game/game_state.h"

#include <utility>

void set_bbs_name(std::string name) { game.bbs_name = std::move(name); }

void set_bulletin_path(std::size_t index, std::string path) {
    if (index < game.bulletin_paths.size()) game.bulletin_paths[index] = std::move(path);
}

void start_game_scores() {
    game.human_score = 0;
    game.computer_score = 0;
    game.round = 1;
}

void next_round() { ++game.round; }
void set_game_won(bool won) { game.won = won; }
void set_human_score(std::int16_t score) { game.human_score = score; }
void set_computer_score(std::int16_t score) { game.computer_score = score; }
void set_seed(std::uint32_t seed) { game.seed = seed; }

void clear_scores() { game.score_count = 0; }

void add_score(score_entry entry) {
    ++game.score_count;
    game.score_table[static_cast<std::size_t>(game.score_count)] = std::move(entry);
}

void put_score(std::size_t slot, score_entry entry) {
    if (slot >= 1 && slot <= score_slots) game.score_table[slot] = std::move(entry);
}
