// SPDX-License-Identifier: MIT
#include "game/game_state.h"

#include <utility>

void set_bbs_name(std::string name) { g_game.bbs_name = std::move(name); }

void set_bulletin_path(std::size_t index, std::string path) {
    if (index < g_game.bulletin_paths.size()) g_game.bulletin_paths[index] = std::move(path);
}

void start_game_scores() {
    g_game.human_score = 0;
    g_game.computer_score = 0;
    g_game.round = 1;
}

void next_round() { ++g_game.round; }
void set_game_won(bool won) { g_game.won = won; }
void set_human_score(std::int16_t score) { g_game.human_score = score; }
void set_computer_score(std::int16_t score) { g_game.computer_score = score; }
void set_seed(std::uint32_t seed) { g_game.seed = seed; }

// Only the count is reset; old entries stay in their slots, so callers follow up with add_score
// and put_filler to overwrite them.
void clear_scores() { g_game.score_count = 0; }

void add_score(score_entry entry) {
    // Counting up first puts the first entry in slot 1, leaving slot 0 unused. The count must be
    // below score_slots on entry, which callers ensure.
    ++g_game.score_count;
    g_game.score_table[static_cast<std::size_t>(g_game.score_count)] = std::move(entry);
}

void put_score(std::size_t slot, score_entry entry) {
    if (slot >= 1 && slot <= score_slots) g_game.score_table[slot] = std::move(entry);
}
