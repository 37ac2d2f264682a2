// SPDX-License-Identifier: MIT
#pragma once
// Puts every module and every fake back to its start-up state. Every test
// begins with it.
void reset_all();
// The modules alone, in start-up order, and the reactions installed again:
// reset_all after the fakes.
void reset_modules();

// One per subsystem, each in its own reset_<subsystem>.cpp, in start-up order.
void reset_fakes();
void reset_screen_modules();
void reset_sysop_modules();
void reset_core_modules();
void reset_bbs_modules();
void reset_display_modules();
void reset_comm_modules();
void reset_input_modules();
void reset_fileareas_modules();
void reset_game_modules();
