// SPDX-License-Identifier: MIT
#include "tests/support/lock_holder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Takes the lock in a forked child, because fcntl locks belong to a process and never conflict
// within it. The child answers 'L' or 'E' through one pipe, then blocks on the other until
// release() closes its write end. The constructor waits for that byte, so the outcome is settled
// before the test goes on.
lock_holder::lock_holder(const std::string& path, off_t offset, off_t length) {
    int ready[2];
    int release_pipe[2];
    if (pipe(ready) != 0 || pipe(release_pipe) != 0) return;
    pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        close(release_pipe[1]);   // so that the parent's close is an end of file here
        int fd = open(path.c_str(), O_RDWR);
        struct flock range {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        range.l_start = offset;
        range.l_len = length;
        char byte = fd >= 0 && fcntl(fd, F_SETLK, &range) == 0 ? 'L' : 'E';
        (void)!write(ready[1], &byte, 1);
        (void)!read(release_pipe[0], &byte, 1);
        _exit(0);
    }
    close(ready[1]);
    close(release_pipe[0]);
    char byte = 0;
    (void)!read(ready[0], &byte, 1);
    close(ready[0]);
    release_fd = release_pipe[1];
    pid = child;
    if (byte != 'L') release();
}

lock_holder::~lock_holder() { release(); }

void lock_holder::release() {
    if (release_fd >= 0) close(release_fd);
    // Marking both members as spent makes a second call, such as the destructor's, do nothing.
    release_fd = -1;
    if (pid > 0) waitpid(pid, nullptr, 0);
    pid = -1;
}
