// SPDX-License-Identifier: MIT
#include "tests/support/paging.h"

#include "display/output.h"

// Puts the display's paging state into words, and builds a page of a given length through the
// display's own calls.
std::string paging_text() {
    const std::string count = std::to_string(g_output.paging.count);
    switch (g_output.paging.state) {
    case paging_state::counting: return "counting " + count;
    case paging_state::stopped: return "stopped";
    case paging_state::aborted: return "aborted";
    case paging_state::ctrl_k_pending: return "ctrl-k";
    case paging_state::non_stop: return "non-stop " + count;
    case paging_state::logging_off: return "log-off " + count;
    }
    return "?";
}

// With 5, count_line runs four times, the restarted page itself standing for the first line.
void paging_at_line(int lines) {
    paging_restart();
    for (int line = 1; line < lines; ++line) count_line();
}
