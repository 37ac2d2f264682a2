// SPDX-License-Identifier: MIT
#include "input/key_input.h"

#include "bbs/records/pcboard_sys.h"
#include "core/call.h"
#include "input/modem_hangup.h"
#include "tests/input/input_fixture.h"

namespace {

using modem_hangup_test = input_test;

TEST_F(modem_hangup_test, a_reply_line_ends_at_line_feed_without_control_bytes) {
    // One read has to skip two empty lines, drop the bell inside the word and stop before the OK
    // line.
    fake_serial_feed("\r\n\r\nCON\aNECT\r\nOK\r\n");
    read_modem_reply();   // empty lines are no reply
    EXPECT_EQ(g_input.command_buffer, "CONNECT");
    EXPECT_TRUE(g_input.command_word.empty());
}

TEST_F(modem_hangup_test, a_silent_modem_gives_the_time_out_mark_after_5_seconds) {
    read_modem_reply();
    EXPECT_EQ(g_input.command_buffer, "?");
    // The test clock starts at 0, so its reading is the whole time waited.
    EXPECT_EQ(clock_ms(), 5000u);
}

TEST_F(modem_hangup_test, hanging_up_waits_longer_when_the_speeds_differ) {
    struct {
        const char* port_speed;
        const char* connect_speed;
        bool carrier;
        serial_line_kind kind;
        // The rows add up from two parts. A serial port takes 500 ms for DTR; a live carrier adds
        // 500 ms at equal speeds or 5000 ms at different ones. So 38400 against 14400 with carrier
        // takes 5000 + 500 = 5500, and a socket with carrier at equal speeds takes just 500.
        std::uint32_t took_ms;
    } cases[] = {
        {"19200", "19200", true, serial_line_kind::serial_port, 1000},
        {"38400", "14400", true, serial_line_kind::serial_port, 5500},
        {"38400", "14400", false, serial_line_kind::serial_port, 500},   // the caller hung up: nothing left to drain
        // No DTR to hold low on a socket, a pty or a pipe.
        {"19200", "19200", true, serial_line_kind::socket, 500},
        {"19200", "19200", false, serial_line_kind::socket, 0},
        {"38400", "14400", false, serial_line_kind::pty, 0},
        {"19200", "19200", false, serial_line_kind::pipe, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        fake_serial_set_kind(c.kind);
        fake_serial_set_carrier(c.carrier);
        // Both speeds must be in place before line_speed_differs() is called below, as it is given
        // no arguments.
        set_pcbsys_text(pcbsys_field::port_speed, c.port_speed);
        set_pcbsys_text(pcbsys_field::connect_speed, c.connect_speed);
        // DTR has to be up first, or finding it low afterwards would prove nothing.
        ASSERT_TRUE(fake_serial_dtr());
        drop_line(line_speed_differs());
        EXPECT_FALSE(fake_serial_dtr());
        EXPECT_EQ(clock_ms(), c.took_ms) << c.port_speed;
    }
}

TEST_F(modem_hangup_test, off_hook_stops_when_the_modem_says_ok) {
    g_pcbdat.off_hook_command = "ATH1M0";
    fake_serial_set_carrier(false);
    // The modem answers the command after the quiet wait that follows the CR.
    wait_probe = [] {
        // The reply is fed only once the command is the last thing sent, so the quiet wait after
        // the first CR stays quiet. The modem repeats the command before its OK, and that echo
        // must not count as the answer.
        if (fake_serial_sent().ends_with("ATH1M0\r")) probe_feed("ATH1M0\r\nOK\r\n");
    };
    modem_off_hook(g_pcbdat.off_hook_command);
    // A lone CR goes out ahead of the command, and the command appears once, so the OK ended the
    // tries.
    EXPECT_EQ(fake_serial_sent(), "\rATH1M0\r");
    EXPECT_EQ(g_input.command_buffer, "OK");
    EXPECT_NE(screen().find("Going Off-Hook ...OK"), std::string::npos) << screen();
}

TEST_F(modem_hangup_test, a_silent_modem_ends_the_tries_with_its_time_out) {
    g_pcbdat.off_hook_command = "ATH1";
    fake_serial_set_carrier(false);
    modem_off_hook(g_pcbdat.off_hook_command);
    // Silence is not retried: the command goes out once, unlike after an ERROR reply.
    EXPECT_EQ(fake_serial_sent(), "\rATH1\r");
    EXPECT_EQ(clock_ms(), 2u * 5000u);   // the quiet wait after CR, then no answer to the command
}

TEST_F(modem_hangup_test, a_modem_that_refuses_gets_six_tries) {
    g_pcbdat.off_hook_command = "ATH1";
    fake_serial_set_carrier(false);
    wait_probe = [] {
        // The condition holds again after each resend, so every try meets a refusal.
        if (fake_serial_sent().ends_with("ATH1\r")) probe_feed("ERROR\r\n");
    };
    modem_off_hook(g_pcbdat.off_hook_command);
    EXPECT_EQ(count_of(fake_serial_sent(), "ATH1\r"), 6u);
    // Each refusal is shown to the sysop, one for each try.
    EXPECT_EQ(count_of(screen(), "ERROR"), 6u);
}

TEST_F(modem_hangup_test, nothing_happens_for_a_local_caller) {
    set_local_connect(true);
    modem_off_hook(g_pcbdat.off_hook_command);
    // Even the leading CR and its quiet wait are skipped for a local caller.
    EXPECT_EQ(fake_serial_sent(), "");
    EXPECT_EQ(clock_ms(), 0u);
}

}   // namespace
