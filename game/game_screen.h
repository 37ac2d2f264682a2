// SPDX-License-Identifier: MIT
// What the game's screens stand on: a clear screen to start from, and the
// last screen, the way back to the BBS.
#pragma once

// ESC[2J for an ANSI caller; otherwise only the local caller window.
void clear_game_screen();
// The return message, then the toolkit's shutdown; never returns.
[[noreturn]] void return_to_bbs();
