// A whole-file lock between nodes, for a shared file that is read, changed
// and written back (the game's score file).
//
// The lock is taken on a companion file, the name with ".LCK" appended,
// which is created when missing and never removed: so the file itself may be
// read, replaced or be absent while the lock is held.
#pragma once
#include <cstdint>
#include <string_view>

// Waits in bounded steps (servicing the line) up to timeout_ms; returns a
// handle to pass to lock_file_release, or -1 when the lock was not had.
int lock_file_acquire(std::string_view path, std::uint32_t timeout_ms);
void lock_file_release(int handle);
