// SPDX-License-Identifier: MIT
// Record locks against another process, on the real platform.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <fstream>

#include "core/file_layer.h"
#include "core/file_lock.h"
#include "platform/clock.h"
#include "tests/support/lock_holder.h"
#include "tests/support/report_capture.h"
#include "tests/support/reset.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test begins here. The tests then use bare names such as USERS, which land in the fresh
// temporary directory.
void start() {
    reset_all();
    temp_dir_fresh();
    capture_core_reports();
    g_file_layer.report_wait_ms = 5;   // the real clock: keep the pauses short
    // This count decides how many denied reports a refused lock leaves behind, so the first test
    // expects three.
    g_file_layer.retry_count = 3;
}

}   // namespace

TEST(core_locks, record_held_by_another_process_is_access_denied) {
    start();
    std::ofstream("USERS") << std::string(1024, ' ');
    // The holder owns bytes 256 to 383. The request for 300 to 309 falls inside and is refused,
    // while 0 to 127 ends before it and is granted.
    lock_holder holder("USERS", 256, 128);
    ASSERT_GT(holder.pid, 0);

    std::int16_t handle = dos_open("USERS", 2);
    ASSERT_GE(handle, 0);
    EXPECT_FALSE(dos_lock_region(handle, 300, 10));
    auto errors = captured_dos_errors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], " DOS error [ACCESS DENIED] on file [USERS] during [LOCK]");
    EXPECT_TRUE(dos_lock_region(handle, 0, 128));   // another record is free
    dos_unlock_region(handle, 0, 128);

    holder.release();
    EXPECT_TRUE(dos_lock_region(handle, 300, 10));
    dos_unlock_region(handle, 300, 10);
    dos_close(handle);
}

TEST(core_locks, our_lock_holds_off_another_process) {
    start();
    std::ofstream("USERS") << std::string(1024, ' ');
    std::int16_t handle = dos_open("USERS", 2);
    ASSERT_TRUE(dos_lock_region(handle, 128, 128));
    // Closing another descriptor of the same file keeps the lock.
    std::int16_t other = dos_open("USERS", 0);
    // Classic fcntl locks belong to the process and vanish when it closes any descriptor of the
    // file, so a lock of that kind would be lost here.
    dos_close(other);
    // Byte 200 lies within our 128 to 255, and a holder that cannot get its lock has pid -1.
    EXPECT_EQ(lock_holder("USERS", 200, 1).pid, -1);
    dos_close(handle);
}

TEST(core_locks, whole_file_lock_between_processes) {
    start();
    int held = lock_file_acquire("SCORES", 0);
    ASSERT_GE(held, 0);
    EXPECT_EQ(lock_holder("SCORES.LCK", 0, 0).pid, -1);
    lock_file_release(held);

    lock_holder holder("SCORES.LCK", 0, 0);
    ASSERT_GT(holder.pid, 0);
    std::uint32_t before = clock_ms();
    EXPECT_EQ(lock_file_acquire("SCORES", 150), -1);
    // Unsigned subtraction stays right even if the millisecond counter wraps between the two
    // readings.
    EXPECT_GE(clock_ms() - before, 150u);
    holder.release();
    held = lock_file_acquire("SCORES", 1000);
    EXPECT_GE(held, 0);
    lock_file_release(held);
}
