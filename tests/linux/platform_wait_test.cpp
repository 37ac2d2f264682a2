// The real wait: poll() on the watched descriptors, or the deadline.
#include <poll.h>
#include <unistd.h>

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
