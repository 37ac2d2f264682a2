// SPDX-License-Identifier: MIT
// The real wait: poll() on the watched descriptors, or the deadline.
#include <poll.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/clock.h"

TEST(platform_wait, returns_when_a_watched_descriptor_is_ready) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    wait_watch(fds[0], POLLIN);
    std::uint32_t start = clock_ms();
    EXPECT_EQ(platform_wait(start + 30), 0);
    EXPECT_GE(clock_ms() - start, 30u);

    char byte = 'k';
    ASSERT_EQ(write(fds[1], &byte, 1), 1);
    start = clock_ms();
    EXPECT_EQ(platform_wait(start + 5000), 1);
    EXPECT_LT(clock_ms() - start, 1000u);

    wait_watch(fds[0], 0);   // no longer watched: only the deadline ends the wait
    start = clock_ms();
    EXPECT_EQ(platform_wait(start + 20), 0);
    EXPECT_GE(clock_ms() - start, 20u);
    platform_sleep(clock_ms() + 10);
    close(fds[0]);
    close(fds[1]);
}

TEST(platform_wait, wall_clock_is_sane) {
    wall_time now = clock_now();
    EXPECT_GE(now.year, 2020);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_LE(now.hundredths, 99);
    EXPECT_LE(now.weekday, 6);
}

// The time of day is broken down once a second and counted on from the
// monotonic clock in between: it must stay with the wall clock to the
// hundredth, across a second's end too.
TEST(platform_wait, wall_clock_keeps_up_between_its_readings) {
    auto ms_of_day = [](int hour, int minute, int second, long ms) {
        return ((hour * 60L + minute) * 60L + second) * 1000L + ms;
    };
    const std::uint32_t end = clock_ms() + 1100;   // at least one second boundary
    long worst = 0;
    for (int i = 0; clock_ms() < end; ++i) {
        const wall_time ours = clock_now();
        timeval now{};
        gettimeofday(&now, nullptr);
        time_t seconds = now.tv_sec;
        tm local{};
        localtime_r(&seconds, &local);
        const long theirs = ms_of_day(local.tm_hour, local.tm_min, local.tm_sec, now.tv_usec / 1000);
        const long mine = ms_of_day(ours.hour, ours.minute, ours.second, ours.hundredths * 10L);
        if (theirs < 1000 || theirs > 86399000) continue;   // midnight in between
        worst = std::max(worst, std::labs(theirs - mine));
        platform_sleep(clock_ms() + 3);
    }
    EXPECT_LE(worst, 20);
}
