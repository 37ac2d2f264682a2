// SPDX-License-Identifier: MIT
#include "input/key_input.h"
#include "bbs/records/pcboard_sys_fields.h"

#include <vector>

#include "core/call.h"
#include "core/text_file.h"
#include "screen/local_keyboard.h"
#include "tests/input/input_fixture.h"
#include "tests/support/paging.h"

namespace {

using key_input_test = input_test;

constexpr std::uint8_t byte(char c) { return static_cast<std::uint8_t>(c); }

TEST_F(key_input_test, sources_come_in_order_type_ahead_local_keyboard_caller) {
    g_output.local_type_ahead = "ab";
    fake_terminal_keys("L");
    fake_serial_feed("R");
    EXPECT_EQ(wait_key(), byte('a'));
    EXPECT_EQ(wait_key(), byte('b'));
    EXPECT_FALSE(g_key_input.key_from_remote);
    EXPECT_EQ(wait_key(), byte('L'));
    EXPECT_FALSE(g_key_input.key_from_remote);
    EXPECT_EQ(wait_key(), byte('R'));
    EXPECT_TRUE(g_key_input.key_from_remote);
    EXPECT_EQ(clock_ms(), 0u);   // nothing waited for
}

TEST_F(key_input_test, a_byte_227_is_never_a_key) {
    fake_serial_feed("\xE3x");
    EXPECT_EQ(wait_key(), byte('x'));
    fake_terminal_keys({227});
    EXPECT_EQ(wait_key(), key_none);
}

TEST_F(key_input_test, a_local_extended_key_goes_to_the_sysop_handler) {
    fake_terminal_keys({0, scan::home});
    EXPECT_EQ(wait_key(), key_none);
    EXPECT_EQ(fake_terminal_keys_left(), 0u);   // the scan code was read by the handler

    g_key_input.sysop_keys_enabled = false;
    fake_terminal_keys({0, scan::home});
    EXPECT_EQ(wait_key(), 0);
    EXPECT_EQ(wait_key(), scan::home);
}

TEST_F(key_input_test, a_redraw_request_aborts_the_wait_unless_a_local_key_is_first) {
    struct {
        const char* type_ahead;
        const char* local;
        const char* caller;
        std::uint8_t want;
    } cases[] = {
        {"", "", "", key_abort},
        {"", "", "c", key_abort},   // the caller's byte waits for the redraw
        {"t", "", "c", byte('t')},
        {"", "k", "c", byte('k')},
    };
    for (const auto& c : cases) {
        SetUp();
        paging_abort();
        g_output.local_type_ahead = c.type_ahead;
        fake_terminal_keys(c.local);
        fake_serial_feed(c.caller);
        EXPECT_EQ(wait_key(), c.want) << c.type_ahead << c.local << c.caller;
        EXPECT_EQ(clock_ms(), 0u);
    }
}

TEST_F(key_input_test, a_dropped_call_returns_key_lost_at_once) {
    end_call();
    fake_serial_feed("x");
    EXPECT_EQ(wait_key(), key_lost);
    EXPECT_EQ(clock_ms(), 0u);
}

TEST_F(key_input_test, output_is_drained_and_ctrl_s_is_a_key_while_waiting) {
    std::uint8_t xoff_seen = 0;
    wait_probe = [&] {
        xoff_seen = g_comm.xoff_char;
        probe_feed("\x13");
    };
    EXPECT_EQ(wait_key(), 19);
    EXPECT_EQ(xoff_seen, 255);
}

// The idle seconds at which the caller heard a beep, and when the wait ended.
struct idle_run {
    std::vector<std::uint32_t> beep_seconds;
    std::uint32_t ended_ms = 0;
    std::uint8_t key = 0;
};

idle_run run_idle(std::uint32_t give_up_ms) {
    idle_run run;
    std::size_t beeps = 0;
    std::string heard;
    wait_probe = [&] {
        heard += fake_serial_sent();
        fake_serial_clear_sent();
        for (std::size_t n = count_of(heard, "\a"); beeps < n; ++beeps) run.beep_seconds.push_back(clock_ms() / 1000);
        if (clock_ms() >= give_up_ms) end_call();
    };
    run.key = wait_key();
    run.ended_ms = clock_ms();
    wait_probe = nullptr;
    return run;
}

TEST_F(key_input_test, idle_caller_is_warned_then_timed_out) {
    struct {
        std::int16_t minutes;
        std::vector<std::uint32_t> beeps;
        std::uint32_t ended_ms;
    } cases[] = {
        // 90 seconds left at second 90 is not yet "below 90".
        {3, {115, 118, 122, 150, 175, 178}, 180000},
        {1, {2, 30, 55, 58}, 60000},
        {0, {}, 0},   // no limit: the test gives up after 400 s
    };
    for (const auto& c : cases) {
        SetUp();
        g_input_settings.keyboard_timeout_minutes = c.minutes;
        idle_run run = run_idle(400000);
        EXPECT_EQ(run.key, key_lost) << c.minutes;
        EXPECT_EQ(run.beep_seconds, c.beeps) << c.minutes;
        if (c.ended_ms > 0) EXPECT_EQ(run.ended_ms, c.ended_ms) << c.minutes;
        else EXPECT_GE(run.ended_ms, 400000u);
        EXPECT_EQ(count_of(screen(), "Keyboard Time Expired!"), c.minutes > 0 ? 1u : 0u) << c.minutes;
        EXPECT_TRUE(g_call.dropped);
    }
}

// The limit in seconds is 16 bits wide and signed: 546 minutes (32760 s)
// still fits, 547 (32820) wraps negative, which is no limit, and 1093 (65580)
// wraps round to 44 seconds. Idle time restarts after 9999 seconds, so a
// limit above that never comes.
TEST_F(key_input_test, the_idle_limit_wraps_in_sixteen_bits) {
    struct {
        std::int16_t minutes;
        std::uint32_t ended_ms;   // 0: not timed out within three and a half hours
    } cases[] = {{546, 0}, {547, 0}, {1093, 44000}};
    for (const auto& c : cases) {
        SetUp();
        g_input_settings.keyboard_timeout_minutes = c.minutes;
        idle_run run = run_idle(12600000);
        SCOPED_TRACE(c.minutes);
        if (c.ended_ms > 0) {
            EXPECT_EQ(run.ended_ms, c.ended_ms);
            EXPECT_EQ(count_of(screen(), "Keyboard Time Expired!"), 1u);
        } else {
            EXPECT_GE(run.ended_ms, 12600000u);
            EXPECT_EQ(count_of(screen(), "Keyboard Time Expired!"), 0u);
        }
    }
}

// Before a prompt the door waits for its output to leave. A caller who sent
// Ctrl-S and nothing more, or a client that stopped reading, must not hold
// that wait past the time limit or the idle limit.
TEST_F(key_input_test, a_caller_holding_output_is_ended_by_the_time_or_idle_limit) {
    struct {
        const char* how;
        std::int16_t allowed_minutes;
        std::int16_t idle_minutes;
        const char* ended_by;
        std::uint32_t by_ms;   // the call ends within a minute of this
    } cases[] = {
        {"stops reading", 3, 0, "Time Limit Exceeded!", 3 * 60000},
        {"stops reading", 1000, 3, "Keyboard Time Expired!", 3 * 60000},
        {"ctrl-s", 1000, 2, "Keyboard Time Expired!", 2 * 60000},
        {"ctrl-s", 4, 0, "Time Limit Exceeded!", 4 * 60000},
    };
    for (const auto& c : cases) {
        SetUp();
        g_comm.drain_guard = output_wait_must_end;
        pcbsys_fixture sys;
        sys.logon_minute = 0;
        sys.time_allowed = c.allowed_minutes;
        sys.minutes_left = c.allowed_minutes;
        g_pcb.pcbsys_record = pcbsys_bytes(sys);
        hand_down_pcbsys_flags();   // as the record's writers hand its flags down
        g_input_settings.keyboard_timeout_minutes = c.idle_minutes;
        if (std::string_view(c.how) == "ctrl-s") {
            com_close();
            set_bios_serial(false);   // the direct path holds output on Ctrl-S
            com_open();
            fake_serial_feed("\x13");
        } else {
            fake_serial_set_room(0);
        }
        display_text(std::string(2000, 'x'));
        EXPECT_EQ(wait_key(), key_lost) << c.how << " " << c.ended_by;
        EXPECT_TRUE(g_call.dropped);
        EXPECT_LE(clock_ms(), c.by_ms + 60000) << c.how << " " << c.ended_by;
        EXPECT_EQ(count_of(screen(), c.ended_by), 1u) << c.how << "\n" << screen();
        // The log-off that follows gives up on output that does not move,
        // once, and every later wait goes on at once.
        std::uint32_t before = clock_ms();
        com_flush();
        EXPECT_LE(clock_ms() - before, stalled_output_ms + 1000);
        before = clock_ms();
        com_flush();
        EXPECT_EQ(clock_ms(), before);
    }
}

TEST_F(key_input_test, an_idle_wait_sleeps_instead_of_polling) {
    g_input_settings.keyboard_timeout_minutes = 3;
    idle_run run = run_idle(1000000);
    EXPECT_EQ(run.ended_ms, 180000u);
    // Wakes for the status seconds and the minute's time-limit check only.
    EXPECT_LE(fake_clock_wait_count(), 2u * 180u / 10u);
}

TEST_F(key_input_test, a_key_typed_while_idle_ends_the_wait_at_once) {
    g_input_settings.keyboard_timeout_minutes = 3;
    wait_probe = [] {
        if (clock_ms() >= 100000) probe_feed("y");
    };
    EXPECT_EQ(wait_key(), byte('y'));
    EXPECT_LT(clock_ms(), 120000u);   // the first wake after 100 s
    EXPECT_FALSE(g_call.dropped);
}

TEST_F(key_input_test, sysop_chat_never_times_out) {
    g_input_settings.keyboard_timeout_minutes = 1;
    g_key_input.chat_active = true;
    idle_run run = run_idle(600000);
    EXPECT_GE(run.ended_ms, 600000u);   // given up by the test, not timed out
    EXPECT_EQ(count_of(screen(), "Keyboard Time Expired!"), 0u);
}

TEST_F(key_input_test, midnight_during_a_wait_fires_no_time_out_early) {
    wall_time late;
    late.year = 2026;
    late.hour = 23;
    late.minute = 59;
    late.second = 30;
    fake_clock_set_wall(late);
    pcbsys_fixture sys;
    sys.logon_minute = 23 * 60;
    sys.time_allowed = 1000;
    g_pcb.pcbsys_record = pcbsys_bytes(sys);
    hand_down_pcbsys_flags();   // as the record's writers hand its flags down
    g_input_settings.keyboard_timeout_minutes = 2;
    idle_run run = run_idle(1000000);
    EXPECT_EQ(run.ended_ms, 120000u);
    EXPECT_EQ(count_of(screen(), "Keyboard Time Expired!"), 1u);
}

TEST_F(key_input_test, the_activity_code_a_sysop_function_changed_is_put_back) {
    g_key_input.activity_code = '0';
    wait_probe = [] {
        g_key_input.activity_code = '7';
        probe_feed("x");
    };
    EXPECT_EQ(wait_key(), byte('x'));
    EXPECT_EQ(g_key_input.activity_code, '0');
}

TEST_F(key_input_test, timed_wait_gives_key_none_when_the_time_runs_out) {
    EXPECT_EQ(wait_key_timed(750), key_none);
    EXPECT_EQ(clock_ms(), 750u);

    wait_probe = [] { probe_feed("k"); };
    EXPECT_EQ(wait_key_timed(2000), byte('k'));
    EXPECT_EQ(clock_ms(), 750u);   // no time lost once the key is there
}

TEST_F(key_input_test, key_ready_sees_local_keys_type_ahead_caller_bytes_and_a_lost_carrier) {
    EXPECT_FALSE(key_ready());
    g_output.local_type_ahead = "a";
    EXPECT_TRUE(key_ready());
    g_output.local_type_ahead.clear();
    fake_terminal_keys("k");
    EXPECT_TRUE(key_ready());
    wait_key();
    fake_serial_feed("c");
    EXPECT_TRUE(key_ready());
    wait_key();
    EXPECT_FALSE(key_ready());
    fake_serial_set_carrier(false);
    EXPECT_TRUE(key_ready());
}

TEST_F(key_input_test, the_sysops_input_file_is_typed_in_before_the_keyboard) {
    {
        text_file file;
        assign_file(file, "KEYS.TXT");
        text_rewrite(file);
        text_write(file,
                   "ok\r\n\x1A"
                   "after");
        text_close(file);
    }
    assign_file(g_key_input.input_file, "KEYS.TXT");
    text_reset(g_key_input.input_file);
    g_key_input.input_from_file = true;
    fake_serial_feed("z");
    std::string got;
    for (int i = 0; i < 4; ++i) got += static_cast<char>(wait_key());
    EXPECT_EQ(got, "ok\r\n");
    EXPECT_FALSE(g_key_input.key_from_remote);
    EXPECT_EQ(wait_key(), byte('z'));   // Ctrl-Z ends the file
    EXPECT_FALSE(g_key_input.input_from_file);
}

// Carrier watch: what a lost caller leaves behind.
TEST_F(key_input_test, a_lost_carrier_ends_the_call_and_is_reported_once) {
    fake_serial_set_carrier(false);
    EXPECT_EQ(wait_key(), key_lost);
    EXPECT_TRUE(g_call.dropped);
    EXPECT_EQ(clock_ms(), 1000u);   // the second look
    EXPECT_EQ(count_of(screen(), "Carrier Lost ..."), 1u);
    check_carrier();
    EXPECT_EQ(count_of(screen(), "Carrier Lost ..."), 1u);
}

// A serial line keeps the second look: a carrier back within it still ends
// the call, only the report is left out.
TEST_F(key_input_test, a_carrier_back_within_the_second_look_still_ends_the_call) {
    fake_serial_drop_carrier_until(400);
    check_carrier();
    EXPECT_EQ(clock_ms(), 1000u);
    ASSERT_TRUE(carrier_present());
    EXPECT_TRUE(g_call.dropped);
    EXPECT_EQ(count_of(screen(), "Carrier Lost"), 0u);
    EXPECT_EQ(wait_key(), key_lost);
    EXPECT_EQ(clock_ms(), 1000u);
}

// A socket, a pty or a pipe cannot get its caller back: the loss is reported
// at once, without the second look a modem's blinking carrier needs.
TEST_F(key_input_test, a_final_hang_up_is_reported_without_the_second_look) {
    for (serial_line_kind kind :
         {serial_line_kind::socket, serial_line_kind::telnet, serial_line_kind::pty, serial_line_kind::pipe}) {
        SetUp();
        fake_serial_set_kind(kind);
        fake_serial_set_carrier(false);
        EXPECT_EQ(wait_key(), key_lost);
        EXPECT_TRUE(g_call.dropped);
        EXPECT_EQ(clock_ms(), 0u) << static_cast<int>(kind);
        EXPECT_EQ(count_of(screen(), "Carrier Lost ..."), 1u);
    }
}

TEST_F(key_input_test, carrier_loss_is_not_reported_after_shutdown_or_for_a_game_exit) {
    struct {
        char exit_reason;
        bool shutdown_done;
        std::uint32_t waited_ms;
    } cases[] = {{'G', false, 1000}, {'-', true, 0}};
    for (const auto& c : cases) {
        SetUp();
        set_exit_reason(c.exit_reason);
        g_key_input.shutdown_done = c.shutdown_done;
        fake_serial_set_carrier(false);
        check_carrier();
        EXPECT_TRUE(g_call.dropped);
        EXPECT_EQ(clock_ms(), c.waited_ms);
        EXPECT_EQ(count_of(screen(), "Carrier Lost"), 0u);
    }
}

// Output finds the line gone at a line's end: the call ends there, so the
// rest of a display stops, and the key wait that follows reports the loss,
// once, after the second look where the carrier could come back.
TEST_F(key_input_test, a_loss_output_notices_is_reported_once_by_the_wait_after_it) {
    struct {
        serial_line_kind kind;
        std::uint32_t look_ms;
    } cases[] = {{serial_line_kind::socket, 0}, {serial_line_kind::serial_port, 1000}};
    for (const auto& c : cases) {
        SetUp();
        fake_serial_set_kind(c.kind);
        fake_serial_hang_up();
        display_line("first");
        EXPECT_TRUE(g_call.dropped);
        display_line("second");
        EXPECT_EQ(count_of(screen(), "Carrier Lost"), 0u);   // output reports nothing itself
        EXPECT_EQ(wait_key(), key_lost);
        EXPECT_EQ(clock_ms(), c.look_ms);
        EXPECT_TRUE(notice_hangup());
        check_carrier();
        EXPECT_EQ(wait_key(), key_lost);
        EXPECT_EQ(count_of(screen(), "Carrier Lost ..."), 1u) << screen();
        EXPECT_EQ(clock_ms(), c.look_ms);   // one second look, not one per look
    }
}

// A line that goes after the call has ended (the caller was logged off, the
// door hung up) is no news: no report, no second look.
TEST_F(key_input_test, a_line_gone_after_the_call_ended_is_not_reported) {
    end_call();
    fake_serial_hang_up();
    EXPECT_EQ(wait_key(), key_lost);
    display_line("bye");
    EXPECT_TRUE(notice_hangup());
    EXPECT_EQ(clock_ms(), 0u);
    EXPECT_EQ(count_of(screen(), "Carrier Lost"), 0u);
}

TEST_F(key_input_test, a_local_caller_has_no_carrier_to_lose) {
    set_local_connect(true);
    fake_serial_set_carrier(false);
    check_carrier();
    EXPECT_FALSE(g_call.dropped);
    fake_terminal_keys("q");
    EXPECT_EQ(wait_key(), byte('q'));
}

}   // namespace
