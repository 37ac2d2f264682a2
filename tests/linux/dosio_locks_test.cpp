// Record locks against another process, on the real platform.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <gtest/gtest.h>

#include "dosio/file_layer.h"
#include "dosio/file_lock.h"
#include "platform/clock.h"
#include "tests/support/dosio_capture.h"
#include "tests/support/reset.h"
#include "tests/support/temp_dir.h"

namespace {

// A child that holds a classic fcntl write lock on [offset, offset+length)
// until it is told to go (by a byte on the pipe). Returns its pid.
pid_t hold_lock_in_child(const std::string& path, off_t offset, off_t length, int& release_fd) {
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        close(release[1]);   // so that the parent's close is an end of file here
        int fd = open(path.c_str(), O_RDWR);
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        range.l_start = offset;
        range.l_len = length;
        char byte = fcntl(fd, F_SETLK, &range) == 0 ? 'L' : 'E';
        (void)!write(ready[1], &byte, 1);
        (void)!read(release[0], &byte, 1);
        _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char byte = 0;
    (void)!read(ready[0], &byte, 1);
    close(ready[0]);
    release_fd = release[1];
    return byte == 'L' ? child : -1;
}

void let_child_go(pid_t child, int release_fd) {
    char byte = 'x';
    (void)!write(release_fd, &byte, 1);
    close(release_fd);
    waitpid(child, nullptr, 0);
}

void start() {
    reset_all();
    temp_dir_fresh();
    capture_dosio_output();
    file_layer.report_wait_ms = 5;   // the real clock: keep the pauses short
    file_layer.retry_count = 3;
}

}  // namespace

TEST(DosioLocks, RecordHeldByAnotherProcessIsAccessDenied) {
    start();
    std::ofstream("USERS") << std::string(1024, ' ');
    int release_fd = -1;
    pid_t child = hold_lock_in_child("USERS", 256, 128, release_fd);
    ASSERT_GT(child, 0);

    std::int16_t handle = dos_open("USERS", 2);
    ASSERT_GE(handle, 0);
    EXPECT_FALSE(dos_lock_region(handle, 300, 10));
    auto errors = captured_dos_errors();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], " DOS error [ACCESS DENIED] on file [USERS] during [LOCK]");
    EXPECT_TRUE(dos_lock_region(handle, 0, 128));   // another record is free
    dos_unlock_region(handle, 0, 128);

    let_child_go(child, release_fd);
    EXPECT_TRUE(dos_lock_region(handle, 300, 10));
    dos_unlock_region(handle, 300, 10);
    dos_close(handle);
}

TEST(DosioLocks, OurLockHoldsOffAnotherProcess) {
    start();
    std::ofstream("USERS") << std::string(1024, ' ');
    std::int16_t handle = dos_open("USERS", 2);
    ASSERT_TRUE(dos_lock_region(handle, 128, 128));
    // Closing another descriptor of the same file keeps the lock.
    std::int16_t other = dos_open("USERS", 0);
    dos_close(other);
    int release_fd = -1;
    EXPECT_EQ(hold_lock_in_child("USERS", 200, 1, release_fd), -1);
    close(release_fd);
    while (waitpid(-1, nullptr, 0) > 0) {}
    dos_close(handle);
}

TEST(DosioLocks, WholeFileLockBetweenProcesses) {
    start();
    int held = lock_file_acquire("SCORES", 0);
    ASSERT_GE(held, 0);
    int release_fd = -1;
    EXPECT_EQ(hold_lock_in_child("SCORES.LCK", 0, 0, release_fd), -1);
    close(release_fd);
    while (waitpid(-1, nullptr, 0) > 0) {}
    lock_file_release(held);

    pid_t child = hold_lock_in_child("SCORES.LCK", 0, 0, release_fd);
    ASSERT_GT(child, 0);
    std::uint32_t before = clock_ms();
    EXPECT_EQ(lock_file_acquire("SCORES", 150), -1);
    EXPECT_GE(clock_ms() - before, 150u);
    let_child_go(child, release_fd);
    held = lock_file_acquire("SCORES", 1000);
    EXPECT_GE(held, 0);
    lock_file_release(held);
}
