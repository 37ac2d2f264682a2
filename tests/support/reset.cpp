// SPDX-License-Identifier: MIT
#include "tests/support/reset.h"

#include "program/reactions.h"

// Fakes go first, so the modules are reset against fakes already in their start-up state.
void reset_all() {
    reset_fakes();
    reset_modules();
}

void reset_modules() {
    reset_screen_modules();
    reset_sysop_modules();
    reset_core_modules();
    reset_bbs_modules();
    reset_display_modules();
    reset_comm_modules();
    reset_input_modules();
    reset_fileareas_modules();
    reset_game_modules();
    // Comes last, after the core reset has cleared the wait services.
    install_reactions();   // as start-up does
}
