// SPDX-License-Identifier: MIT
#include "comm/serial_port.h"
#include <gtest/gtest.h>
#include <string>
#include "comm/port_select.h"
#include "comm/serial_service.h"
#include "core/call.h"
#include "core/waits.h"
#include "display/output.h"
#include "input/line_input.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/fake_serial.h"
#include "tests/support/paging.h"
#include "tests/support/reset.h"

namespace {

struct serial_port_test : ::testing::Test {
    void SetUp() override {
        reset_all();
        fake_serial_reset();   // registers with the fake wait; safe to run twice
        set_local_connect(false);
        set_bios_serial(false);
        g_comm.comm_port = 1;
    }
    void TearDown() override {
        fake_serial_set_carrier(false);   // a close drains only while a caller is there
        com_close();
    }

    void open_direct() {
        com_open();
        ASSERT_TRUE(g_comm.is_open);
        ASSERT_TRUE(g_comm.direct_path);
    }
    // Everything the door can read now.
    std::string received() {
        std::string keys;
        while (com_char_ready()) keys += static_cast<char>(com_get_char());
        return keys;
    }
};

std::string numbered_bytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes += static_cast<char>('0' + i % 43);
    return bytes;
}

TEST(port_select, table_and_environment) {
    struct {
        std::uint8_t port;
        const char* combase;
        const char* comirq;
        std::uint16_t base;
        std::uint8_t irq, vector, mask;
        const char* device;
    } cases[] = {
        {2, nullptr, nullptr, 0x2F8, 3, 11, 8, "/dev/ttyS1"},
        {1, "744", "5", 0x2E8, 5, 13, 32, "/dev/ttyS0"},
        {8, nullptr, nullptr, 0x3E8, 5, 13, 32, "/dev/ttyS7"},
        {5, nullptr, nullptr, 0, 0, 8, 1, ""},                   // no standard address, no default line
        {3, "x1000y", "irq 12", 1000, 12, 0, 0, "/dev/ttyS2"},   // digits only; IRQ 12 gets no vector
    };
    for (auto& c : cases) {
        reset_all();
        if (c.combase) fake_env_set("COMBASE", c.combase);
        if (c.comirq) fake_env_set("COMIRQ", c.comirq);
        port_choice choice = choose_port(c.port);
        SCOPED_TRACE(int{c.port});
        EXPECT_EQ(choice.base, c.base);
        EXPECT_EQ(choice.irq, c.irq);
        if (c.irq != 0) {
            EXPECT_EQ(choice.vector, c.vector);
            EXPECT_EQ(choice.mask_bit, c.mask);
        }
        EXPECT_EQ(choice.device, c.device);
    }
}

TEST_F(serial_port_test, open_chooses_the_line_and_raises_dtr) {
    g_comm.comm_port = 2;
    open_direct();
    EXPECT_EQ(fake_serial_open_name(), "/dev/ttyS1");
    EXPECT_TRUE(fake_serial_dtr());

    com_close();
    EXPECT_FALSE(fake_serial_is_open());
    EXPECT_TRUE(g_call.bios_serial);
    com_close();   // a second close does nothing
    EXPECT_TRUE(g_call.bios_serial);
}

TEST_F(serial_port_test, comdev_names_the_line_even_for_com5) {
    fake_env_set("COMDEV", "telnet:3");
    g_comm.comm_port = 5;
    open_direct();
    EXPECT_EQ(fake_serial_open_name(), "telnet:3");
}

TEST_F(serial_port_test, no_usable_line_runs_without_a_port) {
    struct {
        std::uint8_t port;
        bool local;
        const char* fail;
    } cases[] = {
        {5, false, nullptr},          // COM5 needs COMDEV
        {9, false, nullptr},          // outside 1..8
        {1, true, nullptr},           // the caller is at the console
        {1, false, "No such file"},   // the line cannot be opened
    };
    for (auto& c : cases) {
        SetUp();
        g_comm.comm_port = c.port;
        set_local_connect(c.local);
        if (c.fail) fake_serial_fail_open(c.fail);
        com_open();
        EXPECT_EQ(g_comm.comm_port, 0);
        EXPECT_FALSE(g_comm.is_open);
        if (c.fail) {
            EXPECT_NE(g_comm.open_error.find(c.fail), std::string::npos);
        }
        // Without a port nothing is sent, nothing is read and there is no carrier.
        com_send("hello");
        EXPECT_FALSE(com_char_ready());
        EXPECT_FALSE(carrier_present());
        EXPECT_EQ(com_get_char(), lost_key);
        EXPECT_EQ(fake_serial_sent(), "");
    }
}

TEST_F(serial_port_test, output_leaves_in_one_burst) {
    open_direct();
    for (int i = 0; i < 20; ++i) com_send("piece ");
    EXPECT_EQ(fake_serial_writes(), 0);   // queued, not written piece by piece
    com_flush();
    EXPECT_EQ(fake_serial_writes(), 1);
    EXPECT_EQ(fake_serial_sent().size(), 120u);
    EXPECT_EQ(g_comm.transmit_queue.count, 0);
}

TEST_F(serial_port_test, a_wait_sends_queued_output) {
    open_direct();
    com_send("Continue? ");
    delay_ms(10);
    EXPECT_EQ(fake_serial_sent(), "Continue? ");
}

TEST_F(serial_port_test, ring_keeps_order_when_the_line_takes_little_at_a_time) {
    open_direct();
    std::string all;
    fake_serial_set_room(0);
    for (int i = 0; i < 9; ++i) {
        std::string text = numbered_bytes(250) + std::to_string(i);
        all += text;
        com_send(text);   // nine texts, 2259 bytes: below the throttle
    }
    EXPECT_EQ(fake_serial_sent(), "");
    for (std::size_t room : {700u, 1u, 999u, 0u, 2000u}) {
        fake_serial_set_room(room);
        com_service();
        all += "|";   // more text while the ring has wrapped
        com_send("|");
    }
    fake_serial_set_room(100000);
    com_flush();
    EXPECT_EQ(fake_serial_sent(), all);
}

TEST_F(serial_port_test, send_and_new_line_limits) {
    open_direct();
    fake_serial_set_room(0);
    com_send(std::string(2701, 'a'));
    EXPECT_EQ(g_comm.transmit_queue.count, 2701);
    // Above 2400 the throttle waits until the line has taken the excess.
    fake_serial_set_room(301);
    com_throttle();
    EXPECT_EQ(g_comm.transmit_queue.count, 2400);
    com_throttle();   // at 2400 it returns at once
    EXPECT_EQ(fake_serial_sent().size(), 301u);

    // A send finding more than 2700 queued throttles first.
    fake_serial_set_room(0);
    com_send(std::string(301, 'b'));
    EXPECT_EQ(g_comm.transmit_queue.count, 2701);
    fake_serial_set_room(301);
    com_send("c");
    EXPECT_EQ(g_comm.transmit_queue.count, 2401);
}

TEST_F(serial_port_test, xoff_holds_output_and_the_next_byte_releases_it) {
    open_direct();
    fake_serial_feed("a\x13");
    EXPECT_EQ(received(), "a");
    EXPECT_TRUE(g_comm.output_held);
    com_send("more text");
    com_service();
    EXPECT_EQ(fake_serial_sent(), "");
    fake_serial_feed("\x0b");   // even Ctrl-K only releases while held, and is lost
    com_flush();
    EXPECT_EQ(fake_serial_sent(), "more text");
    EXPECT_FALSE(g_comm.output_held);
    EXPECT_EQ(paging_text(), "counting 0");
    EXPECT_EQ(received(), "");
}

TEST_F(serial_port_test, while_waiting_for_a_key_ctrl_s_is_a_key_and_255_holds) {
    open_direct();
    g_comm.xoff_char = 255;   // as wait_key sets it
    fake_serial_feed(
        "\x13"
        "\xff"
        "z"
        "y");
    EXPECT_EQ(received(), "\x13y");
    com_send("x");   // every send puts XOFF back to Ctrl-S
    EXPECT_EQ(g_comm.xoff_char, xoff_key);
}

TEST_F(serial_port_test, ctrl_k_cancels_both_queues_and_the_display) {
    open_direct();
    paging_at_line(12);
    g_output.local_type_ahead = "ab";
    g_input.command_buffer = "ROLL";
    fake_serial_set_room(0);
    com_send("queued output");
    fake_serial_feed("xy");
    ASSERT_TRUE(com_char_ready());
    fake_serial_feed(
        "\x0b"
        "z");
    fake_serial_set_room(1000);
    com_service();
    EXPECT_EQ(g_comm.transmit_queue.count, 0);
    EXPECT_EQ(fake_serial_sent(), "");
    EXPECT_EQ(paging_text(), "ctrl-k");
    EXPECT_EQ(g_output.local_type_ahead, "");
    EXPECT_EQ(g_input.command_buffer, "");
    EXPECT_EQ(received(), "z");   // what came after Ctrl-K is kept
}

TEST_F(serial_port_test, received_byte_rules) {
    open_direct();
    fake_serial_feed(
        "a\xe3"
        "b");   // 227 is the door's lost-call key: never a caller's byte
    EXPECT_EQ(received(), "ab");

    // 3001 bytes while nothing reads: the last one is dropped.
    std::string flood = numbered_bytes(3001);
    fake_serial_feed(flood);
    com_service();
    EXPECT_EQ(g_comm.receive_queue.count, 3000);
    EXPECT_EQ(received(), flood.substr(0, 3000));

    g_comm.strip_high_bit = true;   // graphics mode '7'
    fake_serial_feed("\xc1");
    EXPECT_EQ(received(), "A");
}

TEST_F(serial_port_test, bios_path_queues_bytes_as_they_come) {
    set_bios_serial(true);
    com_open();
    ASSERT_TRUE(g_comm.is_open);
    EXPECT_FALSE(g_comm.direct_path);
    g_comm.strip_high_bit = true;   // the cut is the direct path's
    fake_serial_feed(
        "\x13"
        "a\x0b\xe3\xc1");
    EXPECT_EQ(received(),
              "\x13"
              "a\x0b\xe3\xc1");
    EXPECT_FALSE(g_comm.output_held);
    EXPECT_EQ(paging_text(), "counting 0");

    com_send("hi");
    com_throttle();   // nothing to wait for on this path
    com_flush();
    EXPECT_EQ(fake_serial_sent(), "hi");
}

TEST_F(serial_port_test, cts_low_holds_output_unless_ignored) {
    open_direct();
    fake_serial_set_cts(false);
    com_send("abc");
    com_service();
    EXPECT_EQ(fake_serial_sent(), "");
    fake_serial_set_cts(true);
    com_flush();
    EXPECT_EQ(fake_serial_sent(), "abc");

    g_comm.ignore_cts = true;
    fake_serial_set_cts(false);
    com_send("def");
    com_flush();
    EXPECT_EQ(fake_serial_sent(), "abcdef");
}

TEST_F(serial_port_test, lost_carrier_ends_every_wait) {
    // DCD dropping on a serial port, and the other side hanging up.
    for (bool by_dcd : {true, false}) {
        SetUp();
        open_direct();
        // A caller who held output and then hung up must not hold the node.
        fake_serial_feed("\x13");
        EXPECT_EQ(received(), "");
        com_send(std::string(2800, 'x'));
        if (by_dcd) fake_serial_set_carrier(false);
        else fake_serial_hang_up();
        com_throttle();
        com_flush();
        com_send(std::string(3000, 'y'));   // no room and nobody to wait for: dropped
        EXPECT_EQ(fake_serial_sent(), "");
        EXPECT_FALSE(carrier_present());
        EXPECT_EQ(com_get_char(), lost_key);
        EXPECT_FALSE(g_comm.output_held);
        com_close();
        EXPECT_FALSE(fake_serial_is_open());
    }
}

// The driver records a line it finds gone in the call record: the call ends
// at once, with the loss left for the key input to report; a line that goes
// after the call ended leaves nothing to report.
TEST_F(serial_port_test, a_line_found_gone_ends_the_call_through_the_call_record) {
    enum class loss { service_step_reads_eof, dcd_low, host_signal };
    for (bool ended_before : {false, true}) {
        for (loss how : {loss::service_step_reads_eof, loss::dcd_low, loss::host_signal}) {
            SetUp();
            open_direct();
            com_service();
            ASSERT_FALSE(g_call.dropped);
            if (ended_before) end_call();
            switch (how) {
            case loss::service_step_reads_eof:
                fake_serial_hang_up();
                com_service();
                break;
            case loss::dcd_low:
                fake_serial_drop_carrier_until(300);
                EXPECT_FALSE(carrier_present());
                break;
            case loss::host_signal:
                com_host_hangup();
                com_service();
                break;
            }
            const int at = static_cast<int>(how);
            EXPECT_TRUE(g_call.dropped) << at;
            EXPECT_EQ(g_call.carrier, ended_before ? carrier_state::settled : carrier_state::lost) << at;
            delay_ms(400);   // a modem's carrier back: the call stays ended
            EXPECT_TRUE(g_call.dropped) << at;
            com_close();
        }
    }
    // A line the door closed is not a lost one.
    SetUp();
    open_direct();
    com_close();
    EXPECT_FALSE(carrier_present());
    EXPECT_EQ(g_call.carrier, carrier_state::present);
    EXPECT_FALSE(g_call.dropped);
}

TEST_F(serial_port_test, get_char_waits_for_a_byte_then_227_when_the_carrier_goes) {
    open_direct();
    fake_serial_feed("k");
    EXPECT_EQ(com_get_char(), 'k');
    fake_serial_set_carrier(false);
    EXPECT_EQ(com_get_char(), lost_key);
}

TEST_F(serial_port_test, host_hangup_signal_is_a_lost_carrier) {
    open_direct();
    fake_serial_feed("\x13");
    com_char_ready();
    com_send("held");
    com_host_hangup();
    com_flush();   // returns: the caller is gone
    EXPECT_FALSE(carrier_present());
}

TEST_F(serial_port_test, dtr_follows_the_calls) {
    open_direct();
    com_dtr_off();
    EXPECT_FALSE(fake_serial_dtr());
    com_dtr_on();
    EXPECT_TRUE(fake_serial_dtr());
}

TEST_F(serial_port_test, close_drains_the_output_first) {
    open_direct();
    com_send("goodbye");
    com_close();
    EXPECT_EQ(fake_serial_sent(), "goodbye");
    com_send("after");
    EXPECT_EQ(fake_serial_sent(), "goodbye");
}

}   // namespace
