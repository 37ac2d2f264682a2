#include "input/key_wait.h"

#include "core/waits.h"
#include "platform/clock.h"

void wait_for_input(std::uint32_t deadline_ms) {
    if (static_cast<std::int32_t>(deadline_ms - clock_ms()) > 0) platform_wait(step_deadline(deadline_ms));
    if (wait_service_hook) wait_service_hook();
}

std::uint32_t ms_to_next_minute() {
    wall_time now = clock_now();
    std::uint32_t second = now.second > 59 ? 59u : now.second;   // a leap second counts as 59
    std::uint32_t hundredths = now.hundredths > 99 ? 99u : now.hundredths;
    std::uint32_t ms = (59u - second) * 1000u + (100u - hundredths) * 10u;
    // A few ms past the turn, so the minute has surely changed when we look.
    return ms + 5u;
}
