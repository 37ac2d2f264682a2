// SPDX-License-Identifier: MIT
#include "tests/support/reset.h"

#include "game/game_state.h"

// Puts the game's state back with one call to game_reset.
void reset_game_modules() { game_reset(); }
