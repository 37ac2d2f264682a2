// SPDX-License-Identifier: MIT
// The top-score table: twenty slots in g_game.score_table, kept in the text
// file HALVORIC.SCO as a name line and a score line per entry, best first.
#pragma once
#include <cstdint>
#include <string_view>

// How long a node waits for another node that is updating the score file.
inline constexpr std::uint32_t score_lock_timeout_ms = 15000;

// Takes the score file for this node: every node of the board shares it, so
// the read, the update and the writes that follow (the file and the
// bulletins) happen under one lock. -1 when another node holds it past the
// time-out (or the lock file cannot be made).
int lock_scores(std::string_view file_name, std::uint32_t timeout_ms = score_lock_timeout_ms);
void unlock_scores(int handle);

// Reads the file into g_game.score_table: at most 20 entries in file order,
// the filler above them; a missing file is an empty table. Returns 0, or the
// number of the first damaged line (a score that is not a number, a name
// with no score line), the entries before it loaded.
int load_score_table(std::string_view file_name);
// No entries: every slot holds the filler.
void empty_score_table();
// Writes slots score_count down to 1, two lines each, in one replace.
void save_scores(std::string_view file_name);
// Takes every entry of that name out of the table (case and trailing blanks
// aside, as the USERS name is stored padded); the others keep their order
// and the filler follows them. Returns how many went.
int remove_scores(std::string_view name);

// Reads the file (at most 20 entries), adds the caller's 25-character USERS
// name with the margin when it makes the table, sorts, and puts the file
// back in one replace. Leaves g_game.score_table/score_count for the bulletins.
void record_score(std::string_view file_name, std::int16_t margin);
// The table's own quicksort over slots 1..n, ascending by score: the pivot is
// the mean of the two end scores and equal scores are never exchanged.
void sort_scores(int n);
// Exchanges two slots unless their scores are equal.
void swap_entries(int a, int b);
