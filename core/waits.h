// Waiting: every wait blocks in platform_wait and keeps the serial line serviced.
#pragma once
#include <cstdint>

// Set by the serial driver: the service step that drains queued output and
// takes received bytes. Every wait calls it after each platform_wait.
inline void (*wait_service_hook)() = nullptr;

// multitasker_kind: 0 DESQview, 1 DoubleDOS, 2 none, 3 not yet probed. On
// Linux there is none to find.
struct waits_state {
    std::uint8_t multitasker_kind = 3;
    std::uint8_t ready_streak = 0;   // waits in a row that a ready descriptor ended
    // Set by the serial driver while its line must be looked at before the
    // line itself says so (a serial port given a little output at a time):
    // no wait step blocks longer. 0: the line's events are enough.
    std::uint32_t line_step_ms = 0;
};
inline waits_state waits;
void waits_reset();

// The deadline of one step of a wait that ends at deadline_ms: earlier when
// the serial driver asked to look at its line sooner (line_step_ms).
std::uint32_t step_deadline(std::uint32_t deadline_ms);
// Waits at least `milliseconds`, servicing the line all the while.
void delay_ms(std::uint32_t milliseconds);
// One release of the processor: blocks until a watched descriptor is ready or
// one DOS clock step (55 ms) has passed.
void give_time_slice();
void detect_multitasker();
// The file layer's pause after an error report: waits `milliseconds` on the
// clock; reads no keys.
void tick_delay(std::uint32_t milliseconds);
