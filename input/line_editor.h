// SPDX-License-Identifier: MIT
// The line editor: one line from caller or sysop, echoed through the output
// channel so both screens show the same thing.
#pragma once
#include <string>

// Reads one line into `buffer` (which may already hold text) until CR, at
// most max_length characters. Without echo every character shows as '.'.
// With auto_enter the line ends by itself once it is full. On carrier loss
// the buffer is the single character key_lost (227).
void edit_line(std::string& buffer, int max_length, bool echo, bool auto_enter);
