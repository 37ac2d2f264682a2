// SPDX-License-Identifier: MIT
#include "input/key_wait.h"

#include "core/waits.h"
#include "platform/clock.h"

void wait_for_input(std::uint32_t deadline_ms) { wait_step(deadline_ms); }

std::uint32_t ms_to_next_minute() {
    wall_time now = clock_now();
    std::uint32_t second = now.second > 59 ? 59u : now.second;   // a leap second counts as 59
    std::uint32_t hundredths = now.hundredths > 99 ? 99u : now.hundredths;
    std::uint32_t ms = (59u - second) * 1000u + (100u - hundredths) * 10u;
    // A few ms past the turn, so the minute has surely changed when we look.
    return ms + 5u;
}
