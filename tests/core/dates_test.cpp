// SPDX-License-Identifier: MIT
#include "core/dates.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_clock.h"
#include "tests/support/reset.h"

// Sets the fake wall clock to fixed moments and checks the zero-padded date and time texts and the
// since-midnight counts taken from it, down to 45 hundredths giving 450 ms.
TEST(dates, date_and_time_text) {
    reset_all();
    fake_clock_set_wall({2026, 12, 21, 1, 9, 5, 7, 45});
    EXPECT_EQ(date_text(), "12-21-26");
    EXPECT_EQ(time_text(), "09:05");
    EXPECT_EQ(year_text(), "26");
    EXPECT_EQ(seconds_since_midnight(), 9 * 3600 + 5 * 60 + 7);
    EXPECT_EQ(ms_since_midnight(), (9 * 3600 + 5 * 60 + 7) * 1000 + 450);
    EXPECT_EQ(minutes_since_midnight(), 9 * 60 + 5);
    fake_clock_set_wall({2000, 1, 1, 6, 23, 59, 59, 99});
    EXPECT_EQ(date_text(), "01-01-00");
    EXPECT_EQ(time_text(), "23:59");
}

TEST(dates, wall_clock_moves_with_the_fake_clock) {
    reset_all();
    fake_clock_set_wall({2026, 12, 31, 4, 23, 59, 59, 0});
    // 1500 ms carry 23:59:59.00 half a second past midnight, so second, day, month and year roll
    // over together.
    fake_clock_advance_ms(1500);
    wall_time now = clock_now();
    EXPECT_EQ(date_text(), "01-01-27");
    EXPECT_EQ(now.weekday, 5);   // 1 January 2027 is a Friday
    EXPECT_EQ(now.second, 0);
    EXPECT_EQ(now.hundredths, 50);
}
