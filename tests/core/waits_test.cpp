#include "core/waits.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_clock.h"
#include "tests/support/reset.h"

namespace {
int services = 0;
void count_service() { ++services; }
bool always_ready() { return true; }
}  // namespace

TEST(waits, delay_waits_the_time_and_services_the_line) {
    reset_all();
    services = 0;
    wait_service_hook = count_service;
    fake_clock_set_ms(1000);
    delay_ms(2000);
    EXPECT_EQ(clock_ms(), 3000u);
    EXPECT_GE(services, 1);
    EXPECT_EQ(waits.multitasker_kind, 2);   // none to find

    std::uint32_t before = clock_ms();
    delay_ms(0);   // one look at the line, no time taken
    EXPECT_EQ(clock_ms(), before);
    EXPECT_GE(services, 2);
}

TEST(waits, delay_across_the_clock_wrap) {
    reset_all();
    fake_clock_set_ms(0xFFFFFF00u);
    delay_ms(1000);
    EXPECT_EQ(clock_ms(), 0xFFFFFF00u + 1000u);
}

TEST(waits, ready_source_nobody_reads_cannot_make_a_wait_spin) {
    reset_all();
    services = 0;
    wait_service_hook = count_service;
    fake_wait_watch(always_ready);
    delay_ms(1100);
    EXPECT_GE(clock_ms(), 1100u);
    // Two quick wake-ups, then a 55 ms sleep: about 60 steps for 1.1 s.
    EXPECT_LE(fake_clock_wait_count(), 70u);
    EXPECT_EQ(static_cast<std::uint32_t>(services), fake_clock_wait_count());
}

TEST(waits, time_slice_is_one_clock_step_at_most) {
    reset_all();
    give_time_slice();
    EXPECT_EQ(clock_ms(), 55u);
    tick_delay(3000);
    EXPECT_EQ(clock_ms(), 3055u);
}
