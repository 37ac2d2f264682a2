// SPDX-License-Identifier: MIT
#include "tests/support/reset.h"

// The fakes exist only in unit_tests; linux_tests (real platform) link this
// file too, so the fakes are referenced weakly and skipped when absent.
void fake_clock_reset() __attribute__((weak));
void fake_process_reset() __attribute__((weak));
void fake_env_reset() __attribute__((weak));
void fake_files_reset() __attribute__((weak));
void fake_serial_reset() __attribute__((weak));
void fake_terminal_reset() __attribute__((weak));

void reset_fakes() {
    if (fake_clock_reset != nullptr) fake_clock_reset();   // the clock first: others may read it
    if (fake_process_reset != nullptr) fake_process_reset();
    if (fake_env_reset != nullptr) fake_env_reset();
    if (fake_files_reset != nullptr) fake_files_reset();
    // These two watch the fake wait, so they come after the clock's reset.
    if (fake_serial_reset != nullptr) fake_serial_reset();
    if (fake_terminal_reset != nullptr) fake_terminal_reset();
}
