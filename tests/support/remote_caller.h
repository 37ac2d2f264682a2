// SPDX-License-Identifier: MIT
#pragma once
#include <string>

// A remote caller on COM1 of the fake serial line, logged on at 00:00 (where
// the fake wall clock starts) with 1000 minutes allowed; nothing sent yet.
void open_remote_caller();

// What the caller received since the last call: the queue is flushed to the
// line first, and the line's record starts afresh.
std::string sent();
