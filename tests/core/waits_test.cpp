// SPDX-License-Identifier: MIT
#include "core/waits.h"

#include <gtest/gtest.h>

#include <string>

#include "core/call.h"
#include "platform/clock.h"
#include "tests/fakes/fake_clock.h"
#include "tests/support/reset.h"

namespace {

// What the services saw, in the order they ran: a letter per run.
std::string ran;
bool ready_now = false;
bool moves = false;   // whether service 'a' says it moved something

bool service_a() {
    ran += 'a';
    return moves;
}
bool service_b() {
    ran += 'b';
    return false;
}
void paint() { ran += 'p'; }
bool is_ready() { return ready_now; }

struct waits_test : ::testing::Test {
    void SetUp() override {
        reset_all();
        wait_services_reset();   // only this test's services
        ran.clear();
        ready_now = false;
        moves = false;
    }
};

TEST_F(waits_test, delay_waits_the_time_and_runs_the_services) {
    wait_add_service({.after_wake = service_a});
    fake_clock_set_ms(1000);
    delay_ms(2000);
    EXPECT_EQ(clock_ms(), 3000u);
    EXPECT_EQ(ran, "a");                      // nothing ready: one step to the deadline
    EXPECT_EQ(g_waits.multitasker_kind, 2);   // none to find

    const std::uint32_t before = clock_ms();
    delay_ms(0);   // one look at the line, no time taken
    EXPECT_EQ(clock_ms(), before);
    EXPECT_EQ(ran, "aa");
}

TEST_F(waits_test, delay_across_the_clock_wrap) {
    fake_clock_set_ms(0xFFFFFF00u);
    delay_ms(1000);
    EXPECT_EQ(clock_ms(), 0xFFFFFF00u + 1000u);
}

// The paint comes before the block (the sysop sees the screen while the door
// sleeps); the wake-up services follow it in the order they were added, and
// one added twice runs once.
TEST_F(waits_test, each_step_paints_blocks_then_runs_the_services_in_order) {
    wait_add_service({.after_wake = service_b});
    wait_add_service({.before_block = paint});
    wait_add_service({.after_wake = service_a});
    wait_add_service({.after_wake = service_b});
    give_time_slice();
    EXPECT_EQ(ran, "pba");
    EXPECT_EQ(clock_ms(), 55u);
    EXPECT_EQ(fake_clock_wait_count(), 1u);
}

// A deadline already passed does not block: the services still run.
TEST_F(waits_test, a_step_past_its_deadline_runs_the_services_without_blocking) {
    wait_add_service({.before_block = paint, .after_wake = service_a});
    fake_clock_set_ms(500);
    wait_step(400);
    EXPECT_EQ(ran, "a");
    EXPECT_EQ(fake_clock_wait_count(), 0u);
    EXPECT_EQ(clock_ms(), 500u);
}

// Wake-ups from a descriptor nobody reads: two quick ones, then a 55 ms sleep
// (about 60 steps for 1.1 s instead of a spin).
TEST_F(waits_test, a_ready_source_nobody_reads_cannot_make_a_wait_spin) {
    wait_add_service({.after_wake = service_a});
    ready_now = true;
    fake_wait_watch(is_ready);
    delay_ms(1100);
    EXPECT_GE(clock_ms(), 1100u);
    EXPECT_GE(fake_clock_wait_count(), 55u);
    EXPECT_LE(fake_clock_wait_count(), 70u);
    EXPECT_EQ(ran.size(), fake_clock_wait_count());   // a service run after every step, the sleeps too
}

// The rule in steps: after two ready wake-ups in a row from which nothing
// was taken, the third step sleeps one clock step. Bytes a service moved, a
// key the waiter took, or a step that was not ready start the count again.
TEST_F(waits_test, only_ready_wake_ups_nothing_was_taken_from_count_towards_the_pause) {
    wait_add_service({.after_wake = service_a});
    fake_wait_watch(is_ready);
    struct step {
        bool ready;
        bool moves;
        bool taken;
    };
    struct {
        const char* what;
        step first, second;
        std::uint32_t third_ms;   // how long a third, ready step takes
    } cases[] = {
        {"nothing taken", {true, false, false}, {true, false, false}, 55},
        {"a service moved bytes", {true, true, false}, {true, true, false}, 0},
        {"the waiter took the key", {true, false, true}, {true, false, true}, 0},
        {"a quiet step between", {true, false, false}, {false, false, false}, 0},
        {"one quick wake-up only", {false, false, false}, {true, false, false}, 0},
    };
    for (const auto& c : cases) {
        waits_reset();
        for (const step& s : {c.first, c.second}) {
            ready_now = s.ready;
            moves = s.moves;
            wait_step(clock_ms() + 1000);
            if (s.taken) wait_input_taken();
        }
        ready_now = true;
        moves = false;
        const std::uint32_t before = clock_ms();
        wait_step(before + 1000);
        EXPECT_EQ(clock_ms() - before, c.third_ms) << c.what;
    }
}

// A service that must run again before its descriptor says so (a paced serial
// port) shortens every step until it says otherwise.
TEST_F(waits_test, a_service_due_sooner_shortens_the_step) {
    wait_add_service({.after_wake = service_a});
    wait_service_due_within(25);
    wait_step(1000);
    EXPECT_EQ(clock_ms(), 25u);
    wait_service_due_within(0);
    wait_step(1000);
    EXPECT_EQ(clock_ms(), 1000u);
}

TEST_F(waits_test, time_slice_is_one_clock_step_at_most) {
    give_time_slice();
    EXPECT_EQ(clock_ms(), 55u);
    tick_delay(3000);
    EXPECT_EQ(clock_ms(), 3055u);
}

// A pause for the caller is over once the line is gone, whether or not the
// loss has been reported yet: nobody is left to read the screen.
TEST_F(waits_test, a_pause_for_the_caller_ends_when_the_line_is_gone) {
    struct {
        carrier_state carrier;
        std::uint32_t waited_ms;
    } cases[] = {
        {carrier_state::present, 4000},
        {carrier_state::lost, 0},
        {carrier_state::settled, 0},
    };
    for (const auto& c : cases) {
        reset_all();
        g_call.carrier = c.carrier;
        const std::uint32_t start = clock_ms();
        pause_for_caller_ms(4000);
        EXPECT_EQ(clock_ms() - start, c.waited_ms) << static_cast<int>(c.carrier);
    }
}

}   // namespace

namespace {

bool host_signals() {
    g_call_hangup_signal = 1;   // as the handler does while the step blocks
    return false;
}

// The file layer's report pause and the delays end at a host's hang-up
// signal: a start stuck reporting and retrying gives the node back.
TEST_F(waits_test, a_hang_up_signal_from_the_host_ends_every_wait) {
    wait_add_service({.after_wake = host_signals});
    wait_service_due_within(100);   // steps of 100 ms: the signal comes in the first
    for (void (*wait)(std::uint32_t) : {tick_delay, delay_ms, pause_for_caller_ms}) {
        g_call_hangup_signal = 0;
        const std::uint32_t start = clock_ms();
        wait(3000);
        EXPECT_EQ(clock_ms() - start, 100u);
    }
    g_call_hangup_signal = 0;
}

}   // namespace
