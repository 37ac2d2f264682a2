// SPDX-License-Identifier: MIT
// The program's only source of time, and its only way to wait.
#pragma once
#include <cstdint>

struct wall_time {
    std::int16_t year = 1980;   // four digits
    std::uint8_t month = 1;     // 1..12
    std::uint8_t day = 1;       // 1..31
    std::uint8_t weekday = 2;   // 0 Sunday .. 6 Saturday
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint8_t hundredths = 0;
};

std::uint32_t clock_ms();   // monotonic milliseconds; wraps after 49 days
wall_time clock_now();      // local date and time of the OS

// Descriptors that a wait watches: the serial line and the local keyboard
// register theirs here. `events` are poll() events; registering a descriptor
// again replaces its events, 0 removes it.
void wait_watch(int fd, short events);

// Blocks until a watched descriptor is ready or clock_ms() reaches
// deadline_ms. Returns the number of ready descriptors (0 at the deadline).
// Never spins: an idle door costs no CPU. A deadline already passed makes it
// a poll that does not block.
int platform_wait(std::uint32_t deadline_ms);

// Blocks until clock_ms() reaches deadline_ms, watching nothing: the waits use
// it to pause for one clock step when a watched descriptor stays ready without
// anybody reading it, so that such a descriptor cannot make a wait spin.
void platform_sleep(std::uint32_t deadline_ms);
