// SPDX-License-Identifier: MIT
// The caller's time: minutes used and left against PCBoard's limit and the
// next event, warnings, and the cut-off.
#pragma once
#include <cstdint>

struct time_limits_state {
    std::int16_t last_warned_minutes = 99;
    bool announce_reduction = true;
    bool exceeded_busy = false;
    bool credit_busy = false;
    // A host other than PCBoard gives the minutes left when the door starts;
    // the door's clock then counts from its own start, and the PCBoard
    // fields it writes back keep what the host wrote.
    bool own_clock = false;
    std::int16_t start_minute = 0;
    std::int16_t given_minutes = 0;
    std::int16_t credit_at_start = 0;
    std::int16_t adjustment_at_start = 0;
};
inline time_limits_state g_time_limits;
inline void time_limits_reset() { g_time_limits = {}; }

// From now on the caller has `minutes` from this minute on.
void start_own_clock(std::int16_t minutes);
// The minute of the day the call is counted from: the logon minute of
// PCBOARD.SYS, or the door's start on its own clock.
std::int16_t logon_minute();
std::int16_t minutes_used();
// May be negative; stored in PCBOARD.SYS offset 109 so PCBoard and macros see it.
std::int16_t minutes_left();
// 9999 when no event is scheduled; 0 event_margin minutes before the event.
std::int16_t minutes_until_event();
// Cuts the time for the event (announced once); first: start-up form,
// otherwise true when the event's own time has come.
bool check_time_limits(bool first);
// Ends the call when no time is left (modes '-' and 'N', not during chat).
void check_time_exceeded();
// Minutes used (when with_used) and left, in colour, with no line end.
void show_time(bool with_used);
// The minutes left alone, above a More prompt.
void show_time_left();
void add_credit(std::int32_t seconds);
std::uint16_t kbytes_left();
void check_disconnect_warning();
