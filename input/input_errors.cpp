// SPDX-License-Identifier: MIT
#include "input/input_errors.h"

#include <cstdint>

#include "core/call.h"
#include "display/output.h"
#include "input/key_input.h"

// From a count of 0 with limit 3, two calls only count and the third ends the call.
void count_input_error(int limit) {
    std::int16_t& count = g_input_errors.count;
    if (limit <= 0) {
        count = 0;
        return;
    }
    // Stops at the top, as a wrapped count would fall below the limit.
    if (count < INT16_MAX) ++count;
    if (count < limit) return;
    new_line();
    if (g_input_reactions.caller_log) g_input_reactions.caller_log("Excessive Input Errors!", true);
    end_call();
}
