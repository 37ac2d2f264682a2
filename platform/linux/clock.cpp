// SPDX-License-Identifier: MIT
// Time and waiting on Linux: CLOCK_MONOTONIC, localtime, poll().
#include "platform/clock.h"

#include <poll.h>
#include <sys/time.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

struct watch_state {
    std::vector<pollfd> fds;
};
watch_state g_watches;

// The time of day as last broken down, good until its second ends. Output
// asks for it at every line (the time-limit checks); the breakdown (and the
// time zone with it) is then done once a second, and the monotonic clock
// counts the milliseconds in between.
struct wall_cache {
    bool valid = false;
    std::int64_t read_ms = 0;   // monotonic, when the wall clock was read
    std::int64_t next_second_ms = 0;
    std::int32_t ms_into_second = 0;
    wall_time value;
};
wall_cache g_wall;

std::int64_t monotonic_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

wall_time read_wall_clock(std::int64_t now_ms) {
    timeval now{};
    gettimeofday(&now, nullptr);
    time_t seconds = now.tv_sec;
    tm local{};
    localtime_r(&seconds, &local);
    wall_time w;
    w.year = static_cast<std::int16_t>(local.tm_year + 1900);
    w.month = static_cast<std::uint8_t>(local.tm_mon + 1);
    w.day = static_cast<std::uint8_t>(local.tm_mday);
    w.weekday = static_cast<std::uint8_t>(local.tm_wday);
    w.hour = static_cast<std::uint8_t>(local.tm_hour);
    w.minute = static_cast<std::uint8_t>(local.tm_min);
    w.second = static_cast<std::uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    w.hundredths = static_cast<std::uint8_t>(now.tv_usec / 10000);
    g_wall.valid = true;
    g_wall.read_ms = now_ms;
    g_wall.ms_into_second = static_cast<std::int32_t>(now.tv_usec / 1000);
    g_wall.next_second_ms = now_ms + 1000 - g_wall.ms_into_second;
    g_wall.value = w;
    return w;
}

// Milliseconds from now until the deadline, 0 when it has passed (the
// difference is taken in 32 bits, so the clock's wrap does no harm).
int ms_until(std::uint32_t deadline_ms) {
    auto remaining = static_cast<std::int32_t>(deadline_ms - clock_ms());
    return remaining > 0 ? remaining : 0;
}

}   // namespace

std::uint32_t clock_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

wall_time clock_now() {
    const std::int64_t now_ms = monotonic_ms();
    if (!g_wall.valid || now_ms >= g_wall.next_second_ms || now_ms < g_wall.read_ms) return read_wall_clock(now_ms);
    wall_time w = g_wall.value;
    const auto into = g_wall.ms_into_second + static_cast<std::int32_t>(now_ms - g_wall.read_ms);
    w.hundredths = static_cast<std::uint8_t>(std::min(into / 10, 99));
    return w;
}

void wait_watch(int fd, short events) {
    for (auto it = g_watches.fds.begin(); it != g_watches.fds.end(); ++it) {
        if (it->fd == fd) {
            if (events == 0) {
                g_watches.fds.erase(it);
            } else {
                it->events = events;
            }
            return;
        }
    }
    if (events != 0) g_watches.fds.push_back(pollfd{fd, events, 0});
}

int platform_wait(std::uint32_t deadline_ms) {
    for (;;) {
        int timeout = ms_until(deadline_ms);
        int ready = poll(g_watches.fds.data(), g_watches.fds.size(), timeout);
        if (ready >= 0) {
            // poll's timeout is rounded to the kernel's tick; wait out the rest
            // rather than come back a little early.
            if (ready == 0 && ms_until(deadline_ms) > 0) continue;
            return ready;
        }
        if (errno != EINTR) return 0;
        // A signal (SIGHUP from the host) ends the wait so the caller can look
        // at the flags the handler set.
        return 0;
    }
}

void platform_sleep(std::uint32_t deadline_ms) {
    for (;;) {
        int timeout = ms_until(deadline_ms);
        if (timeout == 0) return;
        if (poll(nullptr, 0, timeout) < 0 && errno == EINTR) return;
    }
}
