// SPDX-License-Identifier: MIT
#include "game/game_screen.h"

#include <orvane/door.h>
#include "game/game_state.h"

using namespace orvane;

void clear_game_screen() {
    if (caller_uses_ansi()) clear_caller_screen();
    else clear_local_screen();
}

void return_to_bbs() {
    next_line();
    show_line(" @X0ENow Returning To @X0F" + g_game.bbs_name + " @X05...");
    // Must stay the last call: the function is declared noreturn, so control may not run past this
    // line.
    leave_door();
}
