// SPDX-License-Identifier: MIT
// The sysop's function keys on the local keyboard.
#pragma once
#include <cstdint>

// Reads the scan code that follows a 0 from the local keyboard and runs sysop_key.
void read_sysop_key();
// A function key pressed while output runs: read and run when the sysop's
// keys are on (the display's reaction).
void sysop_key_during_output();
// Acts on one extended key; the key never reaches the caller's input.
void sysop_key(std::uint8_t scan);
// F2: the caller's security level to 0, "Automatic Lock-Out completed!", call dropped.
void lock_out();
// Alt-B: one line about memory on the local screen.
void memory_report();
// Alt-I: feeds a text file in as the caller's keys, or stops feeding.
void input_file_prompt();
