// SPDX-License-Identifier: MIT
// The three top-players bulletins (plain, ANSI, @X codes) listing the twenty
// slots of g_game.score_table, left column slots 20..11, right column 10..1.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "game/game_state.h"

// The file's lines for one kind, CR LF left to the writer.
std::vector<std::string> bulletin_lines(bulletin_kind kind);
// Writes the bulletin (replacing the old one in one rename) unless the path
// reads NONE in any case or is empty; when show, also lists the table to the
// caller and waits for Enter (not for NONE).
void write_bulletin(std::string_view path, bulletin_kind kind, bool show);
// The three bulletins of the configuration's lines 6 to 8 (plain, ANSI, @X
// codes) rewritten from g_game.score_table, none shown.
void write_bulletins();
// The listing on the caller's screen, then press_enter; nothing for NONE.
void show_bulletin(std::string_view path);
// Told to the caller and the caller log when the top scores cannot be had.
inline constexpr std::string_view win_not_recorded = "The top scores are busy: your win was not recorded.";
// A win: the margin into the score file and all three bulletins under the
// score lock, then the @X-code bulletin shown once the lock is let go. When
// another node holds the lock past its time-out, nothing is recorded and
// the caller and the caller log are told so (win_not_recorded).
void record_win(std::int16_t margin);
