// SPDX-License-Identifier: MIT
// How much output is in flight beneath the door. A serial port at a known
// speed is given about 50 ms of text at a time, and the caller's Ctrl-S and
// Ctrl-K reach the kernel's queue, so a display stops at once. A socket, a
// pty or a pipe takes what it can, in writes of up to 64 KiB.
#include <gtest/gtest.h>

#include <string>

#include "bbs/state/door_state.h"
#include "comm/serial_port.h"
#include "core/call.h"
#include "core/waits.h"
#include "display/output.h"
#include "platform/clock.h"
#include "tests/fakes/fake_serial.h"
#include "tests/support/paging.h"
#include "tests/support/reset.h"

namespace {

struct serial_pacing_test : ::testing::Test {
    void SetUp() override { start(serial_line_kind::serial_port, 9600); }
    void TearDown() override {
        fake_serial_set_carrier(false);
        com_close();
    }
    static void start(serial_line_kind kind, std::uint32_t bps) {
        reset_all();
        fake_serial_reset();
        fake_serial_set_kind(kind);
        fake_serial_set_speed(bps);
        set_local_connect(false);
        set_bios_serial(false);
        g_comm.comm_port = 1;
        com_open();
        ASSERT_TRUE(g_comm.is_open);
    }
    // A screen of `lines` numbered lines of 78 characters, sent as a display
    // file sends them.
    static std::string send_screen(int lines) {
        std::string all;
        for (int i = 0; i < lines; ++i) {
            std::string text = std::to_string(i) + std::string(70, static_cast<char>('a' + i % 26));
            text.resize(78, '.');
            emit_text(text);
            new_line();
            all += text + "\r\n";
        }
        return all;
    }
};

TEST_F(serial_pacing_test, a_serial_port_is_given_about_50_ms_of_text_at_a_time) {
    struct {
        std::uint32_t bps;
        std::size_t in_flight;   // bytes: bps / 10 bits a byte * 50 ms
    } cases[] = {{2400, 16}, {9600, 48}, {38400, 192}, {115200, 576}};
    for (const auto& c : cases) {
        start(serial_line_kind::serial_port, c.bps);
        const std::uint32_t began = clock_ms();
        const std::string screen = send_screen(60);   // 4800 bytes
        com_flush();
        delay_ms(100);   // the last bytes leave the kernel
        SCOPED_TRACE(c.bps);
        EXPECT_EQ(fake_serial_on_wire(), screen);
        EXPECT_LE(fake_serial_most_unsent(), c.in_flight);
        EXPECT_GE(fake_serial_most_unsent(), c.in_flight / 2);
        // The line is kept busy: not much slower than its speed allows.
        const std::uint32_t wire_ms = static_cast<std::uint32_t>(screen.size() * 10 * 1000 / c.bps);
        EXPECT_LE(clock_ms() - began, wire_ms * 13 / 10 + 200);
    }
}

TEST_F(serial_pacing_test, ctrl_s_stops_the_kernel_at_once_and_the_next_byte_restarts_it) {
    const std::string screen = send_screen(30);
    delay_ms(200);
    fake_serial_feed("\x13");
    delay_ms(5);
    EXPECT_TRUE(g_comm.output_held);
    EXPECT_TRUE(fake_serial_kernel_held());
    const std::size_t arrived = fake_serial_on_wire().size();
    EXPECT_LT(arrived, screen.size());
    delay_ms(2000);
    EXPECT_EQ(fake_serial_on_wire().size(), arrived);   // nothing more reached the caller
    fake_serial_feed("q");
    delay_ms(5);
    EXPECT_FALSE(g_comm.output_held);
    EXPECT_FALSE(fake_serial_kernel_held());
    com_flush();
    delay_ms(100);
    EXPECT_EQ(fake_serial_on_wire(), screen);
    EXPECT_FALSE(com_char_ready());   // the releasing byte is no key
}

TEST_F(serial_pacing_test, ctrl_k_discards_what_the_kernel_holds) {
    const std::string screen = send_screen(30);
    delay_ms(200);
    fake_serial_feed("\x0b");
    delay_ms(5);
    EXPECT_EQ(paging_text(), "ctrl-k");
    EXPECT_EQ(g_comm.transmit_queue.count, 0);
    EXPECT_EQ(fake_serial_kernel_discards(), 1);
    // What the kernel held never reaches the caller.
    const std::string arrived = fake_serial_on_wire();
    EXPECT_EQ(fake_serial_sent(), arrived);
    EXPECT_EQ(screen.substr(0, arrived.size()), arrived);
    EXPECT_LT(arrived.size(), 200u * 10 * 9600 / 10 / 1000 / 10 + 48);   // 200 ms of the line and its share
}

TEST_F(serial_pacing_test, a_final_line_keeps_its_kernel_alone_and_writes_whole_bursts) {
    for (serial_line_kind kind : {serial_line_kind::socket, serial_line_kind::pty, serial_line_kind::pipe}) {
        start(kind, 38400);   // a pty reports a speed too; it is not paced
        SCOPED_TRACE(static_cast<int>(kind));
        const std::string screen = send_screen(13000);   // about 1 MiB
        com_flush();
        EXPECT_EQ(fake_serial_sent(), screen);
        EXPECT_GT(fake_serial_largest_write(), 60000);
        EXPECT_LE(fake_serial_largest_write(), 65535);
        EXPECT_LE(fake_serial_writes(), 20);
        EXPECT_LE(fake_serial_reads(), fake_serial_writes() + 2);   // the caller's line read once per burst

        send_screen(10);
        fake_serial_feed("\x13");
        delay_ms(5);
        EXPECT_TRUE(g_comm.output_held);
        EXPECT_FALSE(fake_serial_kernel_held());
        fake_serial_feed("x\x0b");   // a release, then Ctrl-K
        delay_ms(5);
        EXPECT_EQ(fake_serial_kernel_discards(), 0);
        EXPECT_EQ(paging_text(), "ctrl-k");
    }
}

// A key is read, echoed and the echo written before the line is read again:
// a read in between finds nothing while the caller waits for the echo. A
// serial port still reads before it writes (its Ctrl-S stops the kernel).
TEST_F(serial_pacing_test, a_key_s_echo_is_written_before_the_line_is_read_again) {
    struct {
        serial_line_kind kind;
        int reads_before_echo;
    } cases[] = {
        {serial_line_kind::socket, 1},
        {serial_line_kind::pty, 1},
        {serial_line_kind::pipe, 1},
        {serial_line_kind::serial_port, 3},
    };
    for (const auto& c : cases) {
        start(c.kind, 0);
        SCOPED_TRACE(static_cast<int>(c.kind));
        fake_serial_feed("ab");
        ASSERT_TRUE(com_char_ready());
        const int reads = fake_serial_reads();
        EXPECT_TRUE(com_char_ready());   // asked again, as the key loop does after a wait
        EXPECT_EQ(com_get_char(), 'a');
        emit_text("a");
        com_flush();
        EXPECT_EQ(fake_serial_sent(), "a");
        EXPECT_EQ(fake_serial_reads() - reads + 1, c.reads_before_echo);
        // The second key was taken in with the first and is not lost.
        EXPECT_EQ(com_get_char(), 'b');
        com_close();
    }
}

}   // namespace
