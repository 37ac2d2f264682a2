// SPDX-License-Identifier: MIT
// What the lower levels run for the levels above them, installed once.
#pragma once

// The wait loop's services, the display's and the line editor's reactions
// to Ctrl-K, the macro values, the More prompt's, the display's and the
// input's reactions: a table of the named functions that answer them.
// door_units_init runs it, and so do the tests' resets.
void install_reactions();
// The fatal road's: the caller-log lines and the board's node. The first
// step of door_units_init; install_reactions runs it too.
void install_fatal_reactions();
