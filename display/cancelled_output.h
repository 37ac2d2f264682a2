// SPDX-License-Identifier: MIT
// What Ctrl-K does to the display: installed at start-up as one of the
// serial driver's cancel reactions, so the driver clears only its own queues.
#pragma once

// Ctrl-K is pending (the next output shows "^K" and a prompt is redrawn) and the local type-ahead goes.
void output_cancelled();
