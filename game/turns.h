// SPDX-License-Identifier: MIT
// One round's two halves: the caller's ("TOP") and the computer's
// ("BOTTOM"), the status box drawn at the start of each, and the roll line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Clears the screen and draws the eight-line box: scores, death number, round.
void show_status_box(std::int16_t round, std::int16_t death_number, std::string_view half_label);
// The roll line up to and including "Continue? <Y/n/r> @X0F" (no line end):
// padded so that the prompt begins at visible column 41.
std::string roll_line(std::int16_t roll_number, std::int16_t pot, std::int16_t die_1, std::int16_t die_2);
// The caller's half; ends the program through return_to_bbs when the call drops.
void human_half(std::int16_t round);
// The computer's half: it never asks whether the call ended, so a drop is noticed
// when the half is over.
void computer_half(std::int16_t round);
// The computer's lead test: true when it rolls on without tossing the coin.
bool computer_trails(std::int16_t computer_score, std::int16_t pot, std::int16_t human_score);
