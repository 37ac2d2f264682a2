// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string_view>

#include "bbs/caller_log.h"
#include "bbs/record_fields.h"

struct shutdown_state {
    bool event_ran = false;      // log_off found the event due
};
inline shutdown_state shutdown_flags;
inline void shutdown_reset() { shutdown_flags = {}; }

// Ends the program with PCBoard's files written back; never returns.
[[noreturn]] void door_exit();
// PCBoard's log-off work when the door itself ended the call.
void log_off();
// "Minutes Used: ..." to caller and log, then the log-off line and the stars.
void log_minutes_used(std::int16_t used);
// The signal hook: SIGHUP/SIGTERM end the call as a lost carrier does.
void door_on_hangup();
