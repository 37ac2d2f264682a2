#include "core/waits.h"

#include <algorithm>

#include "platform/clock.h"

namespace {

constexpr std::uint32_t clock_step_ms = 55;   // the DOS clock's tick

// One step of every wait: blocks until a watched descriptor is ready or the
// deadline, then runs the serial service. A descriptor that stays ready
// because nobody reads it (a key the door is not asking for yet) would make
// the waits spin, so after two ready wake-ups in a row the next step sleeps
// one clock step watching nothing.
void wait_step(std::uint32_t deadline_ms) {
    if (waits.ready_streak >= 2) {
        std::uint32_t step_end = clock_ms() + clock_step_ms;
        if (static_cast<std::int32_t>(deadline_ms - step_end) < 0) step_end = deadline_ms;
        platform_sleep(step_end);
        waits.ready_streak = 0;
    } else {
        int ready = platform_wait(step_deadline(deadline_ms));
        waits.ready_streak = ready > 0 ? static_cast<std::uint8_t>(waits.ready_streak + 1) : 0;
    }
    if (wait_service_hook != nullptr) wait_service_hook();
}

// Waits until `milliseconds` have passed since start on the monotonic clock.
void wait_until_elapsed(std::uint32_t milliseconds) {
    std::uint32_t start = clock_ms();
    std::uint32_t deadline = start + milliseconds;
    do {
        wait_step(deadline);
    } while (clock_ms() - start < milliseconds);
}

}  // namespace

std::uint32_t step_deadline(std::uint32_t deadline_ms) {
    if (waits.line_step_ms == 0) return deadline_ms;
    const std::uint32_t step_end = clock_ms() + waits.line_step_ms;
    return static_cast<std::int32_t>(deadline_ms - step_end) < 0 ? deadline_ms : step_end;
}

void waits_reset() {
    waits = {};
    wait_service_hook = nullptr;
}

// The wait runs on the monotonic clock, not the time of day, so it neither
// ends early at midnight nor stretches when the system clock is set.
void delay_ms(std::uint32_t milliseconds) {
    if (waits.multitasker_kind == 3) detect_multitasker();
    wait_until_elapsed(milliseconds);
}

void give_time_slice() {
    if (waits.multitasker_kind == 3) detect_multitasker();
    wait_step(clock_ms() + clock_step_ms);
}

// There is no DESQview or DoubleDOS to find: the time slice is the poll.
void detect_multitasker() { waits.multitasker_kind = 2; }

void tick_delay(std::uint32_t milliseconds) { wait_until_elapsed(milliseconds); }
