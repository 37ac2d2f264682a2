// SPDX-License-Identifier: MIT
// The door program: the toolkit's units start in their fixed order, then the
// game runs and hands the caller back to the BBS (it never returns).
#include <orvane/door.h>
#include "game/game_flow.h"
#include "game/game_state.h"

using namespace orvane;

int main(int argc, char** argv) {
    open_door(argc, argv, {game_name, game_version, "HALVORIC.CNF"});
    run_halvoric();
}
