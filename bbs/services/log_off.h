// SPDX-License-Identifier: MIT
// PCBoard's log-off work when the door itself ended the call: the caller's
// minutes booked, the log-off screen, the caller-log lines, a due event.
#pragma once
#include <cstdint>
#include <string_view>

#include "bbs/records/record_fields.h"
#include "bbs/services/caller_log.h"

struct log_off_state {
    bool event_ran = false;   // log_off found the event due
};
inline log_off_state g_log_off_flags;
inline void log_off_reset() { g_log_off_flags = {}; }

// PCBoard's log-off work when the door itself ended the call.
void log_off();
// "Minutes Used: ..." to caller and log, then the log-off line and the stars.
void log_minutes_used(std::int16_t used);
