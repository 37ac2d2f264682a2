// SPDX-License-Identifier: MIT
// The display's paging state for the tests: read in words, so a failure
// says what the state was, and set through display's verbs only.
#pragma once
#include <string>

// "counting 25", "stopped", "aborted", "ctrl-k", "non-stop 3" or "log-off 0".
std::string paging_text();
// A page with `lines` lines on it (1 or more), counted as output counts them.
void paging_at_line(int lines);
