// SPDX-License-Identifier: MIT
// A whole-file lock between nodes, for a shared file that is read, changed
// and written back (the game's score file).
//
// The lock is taken on a companion file, the name with ".LCK" appended,
// which is created when missing and never removed: so the file itself may be
// read, replaced or be absent while the lock is held.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Why the last lock was not had, for the sysop: a companion file that could
// not be opened or made (a read-only door directory) is not the same as
// another node holding the lock past the time-out.
struct file_lock_state {
    std::string unopened;   // the companion file that could not be opened or made; empty: none
    std::string action;     // "open" or "create"
    int errno_value = 0;    // the system's reason
};
inline file_lock_state g_file_lock;
inline void file_lock_reset() { g_file_lock = {}; }

// Waits in bounded steps (servicing the line) up to timeout_ms; returns a
// handle to pass to lock_file_release, or -1 when the lock was not had.
int lock_file_acquire(std::string_view path, std::uint32_t timeout_ms);
void lock_file_release(int handle);
