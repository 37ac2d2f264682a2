// SPDX-License-Identifier: MIT
#include "tests/support/reset.h"

#include "input/input_errors.h"
#include "input/key_input.h"
#include "input/line_input.h"

// Resets key input first, then the input settings, line input and its errors.
void reset_input_modules() {
    key_input_reset();
    input_settings_reset();
    input_reset();
    input_errors_reset();
}
