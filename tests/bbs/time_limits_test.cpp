// SPDX-License-Identifier: MIT
#include "bbs/services/time_limits.h"

#include "bbs/records/pcboard_sys.h"
#include "bbs/records/user_record.h"
#include "comm/serial_port.h"
#include "core/call.h"
#include "display/output.h"
#include "input/key_input.h"
#include "tests/bbs/bbs_fixture.h"
#include "tests/fakes/fake_serial.h"

namespace {

// PCBOARD.SYS fields by their documented offsets, written straight into the image.
void put16(std::size_t offset, std::int16_t value) {
    // The low byte goes first: 23:50 is minute 1430, 0x0596, and is stored as 0x96 then 0x05.
    g_pcb.pcbsys_record[offset] = static_cast<std::uint8_t>(value & 0xFF);
    g_pcb.pcbsys_record[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}
std::int16_t get16(std::size_t offset) {
    // The cast brings back the sign: -90 lies in the image as 0xA6 0xFF, joins to 65446 as an int
    // and becomes -90 again.
    return static_cast<std::int16_t>(g_pcb.pcbsys_record[offset] | (g_pcb.pcbsys_record[offset + 1] << 8));
}
constexpr std::size_t logon_at = 52, added_at = 54, allowed_at = 61, limit_at = 63, adjust_at = 76, credit_at = 78,
                      left_at = 109;

struct time_limits_test : bbs_test {
    void SetUp() override {
        bbs_test::SetUp();
        set_local_connect(true);
    }
    // Call this before setting added, adjust or credit by hand, because it clears all three. It
    // leaves left_at and the event settings alone.
    void logon(int hour, int minute, std::int16_t allowed) {
        put16(logon_at, static_cast<std::int16_t>(hour * 60 + minute));
        put16(allowed_at, allowed);
        put16(added_at, 0);
        put16(adjust_at, 0);
        put16(credit_at, 0);
    }
    void event_at(const char* time, std::int16_t margin) {
        g_pcbdat.event_active = true;
        g_pcbdat.event_time = time;
        g_pcbdat.event_margin = margin;
    }
    std::string caller_log() { return file_text(dir / "CALLER"); }
};

TEST_F(time_limits_test, minutes_are_counted_across_midnight_and_left_is_kept_in_offset_109) {
    logon(23, 50, 60);
    put16(added_at, 3);
    put16(credit_at, 2);
    put16(adjust_at, -1);
    set_wall(0, 10, 11);
    EXPECT_EQ(minutes_used(), 20);
    // 23:50 to 00:10 is 20 minutes used; the 3 added, 2 credited and -1 adjusted then make 44.
    EXPECT_EQ(minutes_left(), 60 - 20 + 3 + 2 - 1);
    EXPECT_EQ(get16(left_at), 44);
    set_wall(1, 30, 11);   // well past the limit: negative, not wrapped
    logon(23, 50, 10);
    EXPECT_EQ(minutes_left(), 10 - 100);
    EXPECT_EQ(get16(left_at), -90);
}

TEST_F(time_limits_test, minutes_until_the_event) {
    struct {
        bool active;
        const char* time;
        std::int16_t margin;
        int logon_hour, logon_minute, now_hour, now_minute;
        std::int16_t want;
    } cases[] = {
        {false, "02:00", 5, 1, 0, 1, 30, 9999}, {true, "02:00", 5, 1, 0, 1, 30, 25},
        {true, "00:30", 0, 23, 0, 23, 30, 60},   // earlier than the logon minute: tomorrow's
        {true, "00:30", 0, 23, 0, 0, 10, 20},    // ... and still after midnight
        {true, "xx:yy", 0, 0, 0, 0, 0, 0},       // not numbers: an event at 00:00
    };
    for (const auto& c : cases) {
        g_pcbdat.event_active = c.active;
        g_pcbdat.event_time = c.time;
        g_pcbdat.event_margin = c.margin;
        // The logon minute decides which day the event falls on: after a logon at 23:00, an event
        // at 00:30 counts as minute 1470, and 23:30 is 1410, which leaves 60. The margin comes off
        // too: 120 - 5 - 90 is 25.
        logon(c.logon_hour, c.logon_minute, 60);
        set_wall(c.now_hour, c.now_minute);
        EXPECT_EQ(minutes_until_event(), c.want) << c.time << " now " << c.now_hour << ":" << c.now_minute;
    }
}

TEST_F(time_limits_test, an_event_cuts_the_time_once_with_the_message_and_later_silently) {
    logon(1, 0, 60);
    event_at("02:00", 5);
    set_wall(1, 30);
    EXPECT_TRUE(check_time_limits(true));
    // 30 of the 60 minutes remain but only 25 until 01:55, so the adjustment takes 5.
    EXPECT_EQ(get16(adjust_at), -5);
    EXPECT_EQ(minutes_left(), 25);
    std::string shown = file_text(dir / "CALLER");   // nothing to the log
    EXPECT_EQ(shown, "");
    add_credit(600);   // ten minutes: cut again, no second message
    EXPECT_EQ(minutes_left(), 25);
    // The credit would raise what is left to 35, so the cut grows by the same ten: 60 - 30 + 10 -
    // 15 is 25.
    EXPECT_EQ(get16(adjust_at), -15);
    EXPECT_FALSE(g_time_limits.announce_reduction);
}

TEST_F(time_limits_test, no_cut_with_event_no_cut_but_logoff_still_sees_the_event) {
    logon(1, 0, 180);
    event_at("02:00", 5);
    g_pcbdat.event_no_cut = true;
    set_wall(1, 30);
    check_time_limits(true);
    // 150 minutes are left and the event is 25 away, so a cut would have stored -125 here.
    EXPECT_EQ(get16(adjust_at), 0);
    EXPECT_FALSE(check_time_limits(false));
    set_wall(2, 0);
    EXPECT_TRUE(check_time_limits(false));   // the event's own time has come
    // 01:59 is already inside the 5-minute margin, so a false here shows that this check goes by
    // the event's time alone.
    set_wall(1, 59);
    EXPECT_FALSE(check_time_limits(false));
}

TEST_F(time_limits_test, credit_counts_whole_minutes_only) {
    logon(1, 0, 60);
    event_at("01:40", 0);
    set_wall(1, 10);
    check_time_limits(true);   // cut to 30
    std::int16_t adjust = get16(adjust_at);
    add_credit(59);
    EXPECT_EQ(get16(credit_at), 0);
    EXPECT_EQ(get16(adjust_at), adjust);   // no re-check for nothing
    add_credit(90);
    // Credit is given in seconds and the remainder is not carried over: 59 + 90 would have made 2
    // minutes.
    EXPECT_EQ(get16(credit_at), 1);
    EXPECT_EQ(minutes_left(), 30);   // the new minute cannot reach past the event
    add_credit(-120);
    EXPECT_EQ(get16(credit_at), -1);
}

TEST_F(time_limits_test, kbytes_left) {
    struct {
        std::int16_t limit;
        std::uint16_t extra;
        std::int32_t downloaded;
        std::uint16_t want;
    } cases[] = {
        {100, 0, 0, 100},
        {100, 20, 10 * 1024 + 1, 109},
        {100, 0, 200 * 1024, 0},        // below 0
        {32767, 0, 999999999, 32767},   // unlimited: downloads do not count
        {32767, 40000, 0, 65535},       // capped
    };
    for (const auto& c : cases) {
        put16(limit_at, c.limit);
        // The record holds the download total in basic_double's form, in bytes, while the limits
        // are in K. One byte over 10 K costs a whole K more: 120 - 11 is 109.
        auto mbf = basic_double(c.downloaded);
        std::copy(mbf.begin(), mbf.end(), g_pcb.user_record.begin() + 115);
        // The extra K is unsigned and sits in the user record, not in PCBOARD.SYS, so put16 cannot
        // write it.
        g_pcb.user_record[396] = static_cast<std::uint8_t>(c.extra & 0xFF);
        g_pcb.user_record[397] = static_cast<std::uint8_t>(c.extra >> 8);
        EXPECT_EQ(kbytes_left(), c.want) << c.limit << " " << c.downloaded;
    }
}

TEST_F(time_limits_test, the_time_limit_ends_the_call_only_in_modes_dash_and_n) {
    struct {
        char mode;
        bool chat;
        bool dropped;
        bool ends;
    } cases[] = {
        {'-', false, false, true},  {'N', false, false, true}, {'G', false, false, false},
        {'K', false, false, false}, {'-', true, false, false}, {'-', false, true, false},
    };
    for (const auto& c : cases) {
        // The case before may have left the call dropped, which would pass for a result of this
        // one.
        SetUp();
        write_file_bytes(dir / "CALLER", {});
        g_pcbdat.caller_log_path = (dir / "CALLER").string();
        logon(10, 0, 30);
        set_wall(10, 30);
        set_exit_reason(c.mode);
        g_key_input.chat_active = c.chat;
        if (c.dropped) end_call();
        check_time_exceeded();
        EXPECT_EQ(g_call.dropped, c.ends || c.dropped) << c.mode;
        // A call dropped beforehand reads as dropped either way, so only the missing log line
        // shows that the check left it alone.
        bool logged = caller_log().find("      Time Limit Exceeded!") != std::string::npos;
        EXPECT_EQ(logged, c.ends) << c.mode;
    }
    // One minute left: nothing happens.
    reset_all();
    SetUp();
    logon(10, 0, 31);
    set_wall(10, 30);
    check_time_exceeded();
    EXPECT_FALSE(g_call.dropped);
}

TEST_F(time_limits_test, a_hangup_signal_ends_the_call_at_the_next_check) {
    logon(10, 0, 60);
    g_call_hangup_signal = 1;
    check_time_exceeded();
    EXPECT_TRUE(g_call.dropped);
}

TEST_F(time_limits_test, disconnect_warnings_count_down_once_per_minute) {
    // com_open opens nothing for a local caller or without a port in 1..8, so both are set first.
    set_local_connect(false);
    g_comm.comm_port = 1;
    com_open();
    logon(10, 0, 60);
    auto warning_at = [&](int hour, int minute) {
        set_wall(hour, minute);
        fake_serial_clear_sent();
        check_disconnect_warning();
        // Output is only queued until a flush, so without this the fake port could still show
        // nothing.
        com_flush();
        return fake_serial_sent();
    };
    EXPECT_EQ(warning_at(10, 55), "");   // 5 left: not yet
    std::string four = warning_at(10, 56);
    EXPECT_NE(four.find("Warning: Automatic disconnect in (4) minutes! "), std::string::npos) << four;
    EXPECT_NE(four.find('\a'), std::string::npos);
    EXPECT_EQ(warning_at(10, 56), "");   // same minute: once
    EXPECT_NE(warning_at(10, 59).find("(1) minute! "), std::string::npos);
    EXPECT_NE(warning_at(11, 2).find("(0) minutes! "), std::string::npos);   // -2 shows as 0
    set_exit_reason('N');
    // This is a new minute, so the silence comes from the mode and not from the once-per-minute
    // rule.
    EXPECT_EQ(warning_at(11, 3), "");   // only mode '-' is warned
}

}   // namespace
