// SPDX-License-Identifier: MIT
// Waiting: the door's one wait loop. Every wait, whatever it waits for (a
// key, output to leave, a pause, the terminal's answer), is a run of wait
// steps: each blocks in the platform until a watched descriptor is ready or
// the nearest deadline, then runs the services the levels above installed,
// in order (the serial service step first). No other code blocks.
#pragma once
#include <array>
#include <cstdint>

// A service of the wait loop. `before_block` runs before each step blocks:
// what must be up to date while the door sleeps (the sysop's screen).
// `after_wake` runs after each step, in the order the services were added:
// what the wake-up may have brought (the serial line's bytes); it says
// whether it moved anything, which tells a useful wake-up from a descriptor
// that stays ready because nobody reads it.
struct wait_service {
    void (*before_block)() = nullptr;
    bool (*after_wake)() = nullptr;
};

// Installed once at start-up by the levels that own them; waits_reset
// leaves them.
struct wait_services_state {
    std::array<wait_service, 4> list{};
};
inline wait_services_state g_wait_services;
// Adds a service after those already there; the same service twice runs once.
void wait_add_service(wait_service service);
// Forgets every service (a fresh start before they are installed again).
void wait_services_reset();

// multitasker_kind: 0 DESQview, 1 DoubleDOS, 2 none, 3 not yet probed. On
// Linux there is none to find.
struct waits_state {
    std::uint8_t multitasker_kind = 3;
    std::uint8_t idle_streak = 0;   // ready wake-ups in a row that nothing was taken from
    // A service that must run again before its descriptors say so (a serial
    // port given a little output at a time): no step blocks longer. 0: the
    // descriptors' events are enough.
    std::uint32_t service_due_ms = 0;
};
inline waits_state g_waits;
void waits_reset();

// One step of a wait that ends at deadline_ms: blocks until a watched
// descriptor is ready or the nearest deadline (a deadline already passed does
// not block), then runs the services. After two ready wake-ups in a row from
// which no service and no waiter took anything, the next step sleeps one DOS
// clock step (55 ms) watching nothing, so a descriptor nobody reads (a key
// the door is not asking for yet) cannot make a wait spin.
void wait_step(std::uint32_t deadline_ms);
// The waiter took what woke it (a key from the local keyboard): the next
// ready wake-up is news, not a descriptor left unread.
void wait_input_taken();
// A service asks to run again within `ms` (0: when its descriptors say so).
void wait_service_due_within(std::uint32_t ms);

// Waits at least `milliseconds`, servicing the line all the while.
void delay_ms(std::uint32_t milliseconds);
// A pause for the caller to read what is on the screen: as delay_ms, but over
// as soon as the caller's line is gone, when nobody is left to read it and
// the node would only be kept from the next caller.
void pause_for_caller_ms(std::uint32_t milliseconds);
// One release of the processor: blocks until a watched descriptor is ready or
// one DOS clock step (55 ms) has passed.
void give_time_slice();
void detect_multitasker();
// The file layer's pause after an error report: waits `milliseconds` on the
// clock; reads no keys.
void tick_delay(std::uint32_t milliseconds);
