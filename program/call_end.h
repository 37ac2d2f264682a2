// SPDX-License-Identifier: MIT
// The end of a call: the door's one way out when the game is done or the
// call has ended.
#pragma once

// Ends the program with PCBoard's files written back; never returns.
[[noreturn]] void door_exit();
