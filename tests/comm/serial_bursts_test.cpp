// SPDX-License-Identifier: MIT
// A screen streamed to a remote caller goes out in bursts: the per-line
// throttle and carrier check must not turn every line into a write, and
// nothing queued is lost or held back once the door waits or flushes.
#include <gtest/gtest.h>

#include <string>

#include "bbs/state/door_state.h"
#include "comm/serial_port.h"
#include "display/output.h"
#include "tests/comm/open_line.h"
#include "tests/fakes/fake_serial.h"
#include "tests/support/reset.h"

namespace {

struct serial_bursts_test : ::testing::TestWithParam<bool> {
    void SetUp() override { open_fake_line(GetParam()); }   // both drivers
    void TearDown() override { close_fake_line(); }
};

TEST_P(serial_bursts_test, lines_of_a_screen_share_writes_and_all_arrive) {
    const std::string line(70, 'x');
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        emit_text(line);
        new_line();
        expected += line + "\r\n";
    }
    // 14400 bytes: one write per line would be 200 (or 400 with the line ends).
    EXPECT_LT(fake_serial_writes(), 20);
    com_flush();
    EXPECT_EQ(fake_serial_sent(), expected);
}

TEST_P(serial_bursts_test, a_hang_up_between_bursts_is_seen_at_the_next_line) {
    emit_text("hello");
    new_line();
    EXPECT_TRUE(carrier_present());
    fake_serial_hang_up();
    EXPECT_FALSE(carrier_present());
}

INSTANTIATE_TEST_SUITE_P(drivers, serial_bursts_test, ::testing::Values(false, true),
                         [](const auto& instance) { return instance.param ? "direct" : "bios"; });

}   // namespace
