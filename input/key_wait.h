// SPDX-License-Identifier: MIT
// The blocking waits of the key input: steps of the wait loop (core/waits.h),
// so the door sleeps until input or a deadline.
#pragma once
#include <cstdint>

// Blocks until a watched source (serial line, local keyboard) has something
// or clock_ms() reaches deadline_ms (not at all once it has); the wait loop's
// services run after it.
void wait_for_input(std::uint32_t deadline_ms);
// Milliseconds until the wall clock's next minute (at least 1).
std::uint32_t ms_to_next_minute();
