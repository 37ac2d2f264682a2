// SPDX-License-Identifier: MIT
// The test file seam: the real calls, in a fresh temporary directory that is
// the current directory, and failures on demand.
#pragma once
#include <string>

enum class fake_file_op {
    open,
    create,
    read,
    write,
    seek,
    close,
    remove,
    rename,
    fsync,
    stat,
    list,
    lock,
};

// A fresh, empty temporary directory made current; the previous one is
// removed. Injected failures are cleared.
void fake_files_reset();
const std::string& fake_files_dir();
// The next `times` calls of op fail as the system call would with errno_value
// (ENOSPC on a write gives the short count of a full disk).
void fake_files_fail_next(fake_file_op op, int errno_value, int times = 1);
