// SPDX-License-Identifier: MIT
// The test clock: time moves only when a test or a wait moves it.
#pragma once
#include <cstdint>

#include "platform/clock.h"

void fake_clock_reset();   // 0 ms, 1 January 2026 00:00:00, no watched sources
void fake_clock_set_ms(std::uint32_t ms);
void fake_clock_advance_ms(std::uint32_t ms);   // the wall clock moves along
// The wall clock from now on; it then advances with the millisecond clock.
void fake_clock_set_wall(wall_time wall);
// Fakes of input sources say when they have input: platform_wait returns at
// once, without moving the clock, while any of them is ready; otherwise it
// moves the clock to the deadline.
void fake_wait_watch(bool (*ready)());
// How many platform_wait and platform_sleep calls ran since the reset.
std::uint32_t fake_clock_wait_count();
