// SPDX-License-Identifier: MIT
#include "core/waits.h"

#include "core/call.h"
#include "platform/clock.h"

namespace {

constexpr std::uint32_t clock_step_ms = 55;   // the DOS clock's tick

bool before(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) < 0; }

std::uint32_t earlier(std::uint32_t a, std::uint32_t b) { return before(a, b) ? a : b; }

// Waits until `milliseconds` have passed since start on the monotonic clock,
// or until `over` (when given) says the wait is no longer wanted. A hang-up
// signal from the host ends every wait: the host wants the node back, and a
// start that is still reading files (a report's pause, a retry) must not
// hold it.
void wait_until_elapsed(std::uint32_t milliseconds, bool (*over)() = nullptr) {
    std::uint32_t start = clock_ms();
    std::uint32_t deadline = start + milliseconds;
    do {
        if (g_call_hangup_signal != 0 || (over && over())) return;
        wait_step(deadline);
    } while (clock_ms() - start < milliseconds);
}

bool caller_gone() { return g_call.carrier != carrier_state::present; }

}   // namespace

void wait_add_service(wait_service service) {
    for (wait_service& slot : g_wait_services.list) {
        if (slot.before_block == service.before_block && slot.after_wake == service.after_wake) return;
        if (!slot.before_block && !slot.after_wake) {
            slot = service;
            return;
        }
    }
}

void wait_services_reset() { g_wait_services = {}; }

void wait_step(std::uint32_t deadline_ms) {
    const std::uint32_t now = clock_ms();
    int ready = 0;
    if (g_waits.idle_streak >= 2) {
        platform_sleep(earlier(deadline_ms, now + clock_step_ms));
        g_waits.idle_streak = 0;
    } else if (before(now, deadline_ms)) {
        for (const wait_service& service : g_wait_services.list)
            if (service.before_block) service.before_block();
        std::uint32_t step_end = deadline_ms;
        if (g_waits.service_due_ms != 0) step_end = earlier(step_end, now + g_waits.service_due_ms);
        ready = platform_wait(step_end);
    }
    bool moved = false;
    for (const wait_service& service : g_wait_services.list)
        if (service.after_wake && service.after_wake()) moved = true;
    g_waits.idle_streak = ready > 0 && !moved ? static_cast<std::uint8_t>(g_waits.idle_streak + 1) : 0;
}

void wait_input_taken() { g_waits.idle_streak = 0; }

void wait_service_due_within(std::uint32_t ms) { g_waits.service_due_ms = ms; }

void waits_reset() { g_waits = {}; }

// The wait runs on the monotonic clock, not the time of day, so it neither
// ends early at midnight nor stretches when the system clock is set.
void delay_ms(std::uint32_t milliseconds) {
    if (g_waits.multitasker_kind == 3) detect_multitasker();
    wait_until_elapsed(milliseconds);
}

void pause_for_caller_ms(std::uint32_t milliseconds) {
    if (g_waits.multitasker_kind == 3) detect_multitasker();
    wait_until_elapsed(milliseconds, caller_gone);
}

void give_time_slice() {
    if (g_waits.multitasker_kind == 3) detect_multitasker();
    wait_step(clock_ms() + clock_step_ms);
}

// There is no DESQview or DoubleDOS to find: the time slice is the poll.
void detect_multitasker() { g_waits.multitasker_kind = 2; }

void tick_delay(std::uint32_t milliseconds) { wait_until_elapsed(milliseconds); }
