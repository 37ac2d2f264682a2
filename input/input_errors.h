// SPDX-License-Identifier: MIT
// The caller's unusable answers in a row: at a prompt's limit the call ends.
#pragma once
#include <cstdint>

struct input_errors_state {
    std::int16_t count = 0;   // unusable answers in a row
};
inline input_errors_state g_input_errors;
inline void input_errors_reset() { g_input_errors = {}; }
// The count of unusable answers in a row, as a prompt saved it.
inline void set_input_error_count(std::int16_t count) { g_input_errors.count = count; }
// limit <= 0 starts the count again. Otherwise one more unusable answer; at
// the limit "Excessive Input Errors!" is shown and logged and the call ends.
void count_input_error(int limit);
