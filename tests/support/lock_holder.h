// SPDX-License-Identifier: MIT
// Another node, in a child process, holding a classic fcntl write lock on a
// byte range of a file until it is released.
#pragma once
#include <sys/types.h>

#include <string>

struct lock_holder {
    pid_t pid = -1;   // the child holding the lock; -1 when it could not take it
    int release_fd = -1;

    // length 0 locks to the end of the file.
    lock_holder(const std::string& path, off_t offset, off_t length);
    ~lock_holder();
    lock_holder(const lock_holder&) = delete;
    lock_holder& operator=(const lock_holder&) = delete;
    // Lets the child drop its lock and end, and waits for it.
    void release();
};
