// SPDX-License-Identifier: MIT
#include "core/file_lock.h"

#include <gtest/gtest.h>
#include <filesystem>

#include "tests/fakes/fake_clock.h"
#include "tests/support/reset.h"

TEST(file_lock, held_lock_times_out_on_the_clock) {
    reset_all();
    int first = lock_file_acquire("HALVORIC.SCO", 1000);
    ASSERT_GE(first, 0);
    EXPECT_TRUE(std::filesystem::exists("HALVORIC.SCO.LCK"));
    EXPECT_FALSE(std::filesystem::exists("HALVORIC.SCO"));   // the file itself is not touched
    // A second holder (as another node would be) waits out the time-out.
    EXPECT_EQ(lock_file_acquire("HALVORIC.SCO", 1000), -1);
    EXPECT_GE(clock_ms(), 1000u);
    EXPECT_LT(clock_ms(), 1200u);
    lock_file_release(first);
    int again = lock_file_acquire("HALVORIC.SCO", 0);
    EXPECT_GE(again, 0);
    lock_file_release(again);
}
