// SPDX-License-Identifier: MIT
#include "program/call_end.h"
#include "bbs/services/log_off.h"

#include "bbs/records/pcboard_sys.h"
#include "bbs/records/user_record.h"
#include "core/call.h"
#include "core/text_utils.h"
#include "display/output.h"
#include "fatal/fatal_error.h"
#include "input/line_input.h"
#include "program/startup.h"
#include "tests/bbs/bbs_fixture.h"
#include "tests/fakes/fake_serial.h"

namespace {

// Ends a started door in different ways and checks what is left on disk: PCBOARD.SYS, the caller
// log, the USERS records and the event files. Fields of sys, dat and users have to be set before
// start_remote, because it writes the board's files, copies PCBOARD.SYS into sys_before and only
// then starts the door. A test then shapes the ending with end_call, set_exit_reason or the clock,
// and end_door runs door_exit and hands back its exit code. The last three tests start no door and
// call log_line with g_pcbdat filled by hand.
struct shutdown_test : bbs_test {
    std::vector<std::uint8_t> sys_before;

    // PCBoard hands the caller over; the door starts as the game's entry starts it.
    void start_remote(std::vector<std::string> extra = {}) {
        write_bbs();
        std::string cnf = "BIOS\r\n";
        write_file_bytes(dir / "HALVORIC.CNF", {cnf.begin(), cnf.end()});
        // Copied before start runs, so later comparisons are with the file as PCBoard left it and
        // not with something the door wrote.
        sys_before = file_bytes(dir / "PCBOARD.SYS");
        std::vector<std::string> args = {(dir / "HALVORIC.CNF").string(), dir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        start(args);
    }
    int end_door() {
        return exit_code_of([] { door_exit(); });
    }
    std::string caller_log() { return file_text(dir / "CALLER"); }
    std::vector<std::string> log_lines() {
        std::vector<std::string> lines;
        std::string text = caller_log();
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find("\r\n", at);
            EXPECT_NE(end, std::string::npos);
            // Without this break, npos + 2 would wrap round to 1 and the loop would read the same
            // text again.
            if (end == std::string::npos) break;
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
    void expect_blanked(const std::vector<std::uint8_t>& after) {
        // A failed ASSERT leaves only this helper; the calling test goes on. Bytes 0 to 8 must
        // survive and 9 to 127 must be blanks, so a record of another length would make the loops
        // meaningless.
        ASSERT_EQ(after.size(), sys_before.size());
        for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(after[i], sys_before[i]) << i;
        for (std::size_t i = 9; i < 128; ++i) EXPECT_EQ(after[i], ' ') << i;
    }
};

TEST_F(shutdown_test, a_normal_return_rewrites_pcboard_sys_and_leaves_the_log_alone) {
    // Longer than the 128 bytes the other tests work with, to show that the rewrite neither
    // shortens the file nor disturbs its tail.
    sys.length = 200;
    start_remote();
    EXPECT_EQ(g_door.user_name, "ANN SMITH");
    set_pcbsys_int(pcbsys_field::credit_minutes, 4);
    g_pcb.user_record[108] = 13;   // times on, as the door changed it
    EXPECT_EQ(end_door(), 0);
    auto after = file_bytes(dir / "PCBOARD.SYS");
    ASSERT_EQ(after.size(), 200u);
    EXPECT_EQ(after[78], 4);
    for (std::size_t i = 144; i < 200; ++i) EXPECT_EQ(after[i], sys_before[i]) << i;
    EXPECT_EQ(caller_log(), "");
    // user_on_disk counts records from 1 and users from 0, so record 2 is users[1], the caller ANN
    // SMITH.
    EXPECT_EQ(user_on_disk(2)[108], 13);
    EXPECT_EQ(user_on_disk(1), user_bytes(users[0]));   // the neighbours untouched
    EXPECT_EQ(user_on_disk(3), user_bytes(users[2]));
}

TEST_F(shutdown_test, a_dropped_call_is_logged_off_abnormally_and_blanked_keeping_offset_8) {
    // On at 10:13 and off at 10:30 is a difference of 17, but the log says 18: the minutes used
    // are one more than the difference.
    sys.logon_minute = 10 * 60 + 13;
    sys.sysop_flag = 'N';
    dat.multi_node = "-1";
    dat.node_number = "3";
    // With multi_node on, the node number is added to this path. The lines must go to CALLER3,
    // while CALLER itself stays empty.
    dat.caller_log_path = (dir / "CALLER").string();
    write_file_bytes(dir / "CALLER3", {});
    start_remote();
    end_call();
    EXPECT_EQ(end_door(), 0);
    std::string log = file_text(dir / "CALLER3");
    EXPECT_EQ(caller_log(), "");
    // Three records of 62 characters plus CR LF, which puts them at offsets 0, 64 and 128.
    ASSERT_EQ(log.size(), 3u * 64) << log;
    EXPECT_EQ(log.substr(0, 64), std::string("      Minutes Used: 18").append(40, ' ') + "\r\n");
    std::string off = log.substr(64, 62);
    EXPECT_EQ(off.substr(0, 17), "06-10-26 (10:30) ");
    // The date and time take 17 characters and this text 28, so 17 blanks fill the line up to 62.
    EXPECT_EQ(off.substr(17), std::string("(3) ANN SMITH Off Abnormally").append(62 - 17 - 28, ' '));
    EXPECT_EQ(log.substr(128, 64), std::string(62, '*') + "\r\n");
    auto after = file_bytes(dir / "PCBOARD.SYS");
    expect_blanked(after);
    EXPECT_EQ(after[8], 'N');
}

// A line too long for the log's 62 characters loses the end of the name,
// never its event; a name of macros stays those characters.
TEST_F(shutdown_test, a_log_off_line_too_long_cuts_the_name_and_keeps_the_event) {
    sys.logon_minute = 10 * 60 + 13;
    dat.multi_node = "-1";
    dat.node_number = "3";
    dat.caller_log_path = (dir / "CALLER").string();
    write_file_bytes(dir / "CALLER3", {});
    start_remote();
    const std::string names[] = {"BARTHOLOMEW FITZGERALD-SMYTHE", "@X1F@USER@@BEEP@ @CLS@ @X1F@USER@"};
    // The date, time and node take 21 characters and " Off Abnormally" takes 15, which leaves 62 -
    // 36 = 26 for the name.
    const std::string kept[] = {"BARTHOLOMEW FITZGERALD-SMY", "@X1F@USER@@BEEP@ @CLS@ @X1"};
    for (int k = 0; k < 2; ++k) {
        // Emptied for each name; otherwise the second round would find six records and look at
        // those of the first.
        write_file_bytes(dir / "CALLER3", {});
        set_user_name(names[k]);
        log_minutes_used(18);
        std::string log = file_text(dir / "CALLER3");
        ASSERT_EQ(log.size(), 3u * 64) << log;
        EXPECT_EQ(log.substr(64, 62), "06-10-26 (10:30) (3) " + kept[k] + " Off Abnormally") << names[k];
    }
}

TEST_F(shutdown_test, a_loser_logged_off_by_the_game_goes_automatically) {
    start_remote();
    // The reason set here survives end_call and turns the log's "Abnormally" into "Automatically".
    set_exit_reason('G');
    end_call();
    EXPECT_EQ(end_door(), 0);
    auto lines = log_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find(" ANN SMITH Off Automatically"), std::string::npos) << lines[1];
    expect_blanked(file_bytes(dir / "PCBOARD.SYS"));
}

TEST_F(shutdown_test, a_hangup_from_the_host_ends_the_call_as_a_lost_carrier) {
    start_remote();
    // The test makes no end_call of its own: the hangup alone must lead to the same log-off and
    // the same blanked record.
    fake_process_hangup();
    EXPECT_EQ(end_door(), 0);
    EXPECT_NE(caller_log().find("Off Abnormally"), std::string::npos);
    expect_blanked(file_bytes(dir / "PCBOARD.SYS"));
}

TEST_F(shutdown_test, a_due_event_moves_event_sys_and_takes_the_modem_off_hook) {
    dat.event_active = "-1";
    dat.event_time = "10:35";
    dat.event_margin = "5";
    dat.event_no_cut = "-1";
    start_remote();
    write_file_bytes(dir / "EVENT.SYS", {'R', 'E', 'M'});
    set_wall(10, 35);
    end_call();
    // Forget what was sent up to now, so that the ATH1M0 found below can only come from door_exit.
    fake_serial_clear_sent();
    EXPECT_EQ(end_door(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "EVENT.SYS"));
    EXPECT_EQ(file_text(dir / "EVENT.BAT"), "REM");
    auto lines = log_lines();
    // The usual three log-off lines, then the event's line and a second row of stars.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], pad_right("      Scheduled Event ran at 10:35", 62));
    EXPECT_EQ(lines[4], std::string(62, '*'));
    EXPECT_NE(fake_serial_sent().find("ATH1M0"), std::string::npos);
}

// A line the host handed over stays the host's when the door ends the call:
// logged off and written back as ever, but DTR never dropped (a socket
// would be shut down) and no modem command sent after the log-off screen.
// The classic start on COMDEV hangs the modem up and, with the event due,
// takes it off hook.
TEST_F(shutdown_test, the_door_hangs_up_only_a_line_that_is_its_own) {
    struct {
        std::vector<std::string> options;
        bool hangs_up;
    } cases[] = {
        {{}, true},
        {{"-H", "5"}, false},
        {{"--stdio"}, false},
        {{"--connect", "127.0.0.1:2323"}, false},
    };
    for (const auto& c : cases) {
        // Every case needs a fresh board and fresh globals. The dat fields are set after this call
        // because SetUp puts the fixture back to its defaults.
        SetUp();
        dat.event_active = "-1";
        dat.event_time = "10:35";
        dat.event_margin = "5";
        dat.event_no_cut = "-1";
        // Set for all four cases, so the last three also show that an option on the command line
        // wins over COMDEV.
        fake_env_set("COMDEV", "fd:9");
        start_remote(c.options);
        set_wall(10, 35);
        set_exit_reason('G');
        end_call();
        EXPECT_TRUE(fake_serial_dtr());
        fake_serial_clear_sent();
        EXPECT_EQ(end_door(), 0);
        const std::string label = c.options.empty() ? "COMDEV" : c.options[0];
        EXPECT_TRUE(c.hangs_up || fake_serial_dtr()) << label;   // the modem's off-hook raises it again
        std::string sent = fake_serial_sent();
        EXPECT_NE(sent.find("Minutes Used"), std::string::npos) << label;
        // Compares two truths, so it fails both when an expected modem command is absent and when
        // an unwanted one was sent.
        EXPECT_EQ(sent.find("AT") != std::string::npos, c.hangs_up) << label << ": " << sent;
        EXPECT_NE(caller_log().find("Off Automatically"), std::string::npos) << label;
        expect_blanked(file_bytes(dir / "PCBOARD.SYS"));
    }
}

TEST_F(shutdown_test, the_x_flag_asks_pcboard_to_end_and_exit_after_logoff_sets_it) {
    sys.sysop_flag = 'X';
    start_remote();
    end_call();
    end_door();
    EXPECT_TRUE(std::filesystem::exists(dir / "ENDPCB"));

    SetUp();
    dat.exit_after_logoff = "-1";
    start_remote();
    end_call();
    end_door();
    EXPECT_FALSE(std::filesystem::exists(dir / "ENDPCB"));
    // The setting puts X into byte 8 of the file but makes no ENDPCB; that takes an X already
    // there when the door starts, as in the first half.
    EXPECT_EQ(file_bytes(dir / "PCBOARD.SYS")[8], 'X');
}

TEST_F(shutdown_test, a_fatal_error_writes_nothing_of_pcboards) {
    start_remote();
    // Both changes are made in memory only. A normal end would write them out, as the first test
    // shows; a fatal one must drop them.
    set_pcbsys_int(pcbsys_field::credit_minutes, 4);
    g_pcb.user_record[108] = 99;
    testing::internal::CaptureStderr();
    // This 99 is the exit code of a fatal error and has nothing to do with the 99 put into the
    // user record.
    EXPECT_EQ(exit_code_of([] { report_error("SOMETHING BROKE"); }), 99);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(file_bytes(dir / "PCBOARD.SYS"), sys_before);
    EXPECT_EQ(user_on_disk(2), user_bytes(users[1]));
}

TEST_F(shutdown_test, minutes_across_midnight_go_to_the_new_day) {
    sys.logon_minute = 23 * 60 + 55;
    sys.logon_time = "23:55";
    sys.credit_minutes = 2;
    users[1].date_last_on = "260610";
    users[1].minutes_today = 40;
    set_wall(23, 58, 10);
    start_remote();
    set_wall(0, 5, 11);
    end_call();
    end_door();
    // From 23:55 to 0:05 is 10 minutes, logged as 11. The blank after the number keeps 110 or the
    // like from matching.
    EXPECT_NE(caller_log().find("Minutes Used: 11 "), std::string::npos) << caller_log();
    auto record = user_on_disk(2);
    EXPECT_EQ(std::string(record.begin() + 87, record.begin() + 93), "260611");
    EXPECT_EQ(std::string(record.begin() + 93, record.begin() + 98), "23:55");
    // Bytes 183 and 184 hold the minutes of the day, low byte first. The 40 minutes of the old day
    // are gone: midnight to 0:05 counts as 6, less the 2 credited minutes, which gives 4.
    EXPECT_EQ(record[183] | (record[184] << 8), 6 - 2);
}

TEST_F(shutdown_test, log_lines_are_exactly_62_characters) {
    g_pcbdat.caller_log_path = (dir / "CALLER").string();
    write_file_bytes(dir / "CALLER", {'O', 'L', 'D', '\r', '\n'});
    log_line("SHORT");
    log_line(std::string(70, 'L'));
    EXPECT_EQ(caller_log(), "OLD\r\n" + pad_right("SHORT", 62) + "\r\n" + std::string(62, 'L') + "\r\n");
    g_pcbdat.caller_log_path = (dir / "NOWHERE" / "CALLER").string();
    log_line("LOST QUIETLY");   // no report, no file
    EXPECT_FALSE(std::filesystem::exists(dir / "NOWHERE"));
}

// A network node's log (CALLER3) does not exist until something makes it,
// and a log saved by a DOS editor ends in Ctrl-Z, where DOS tools stop.
TEST_F(shutdown_test, a_log_line_creates_a_missing_log_and_writes_over_an_end_mark) {
    // The last case splits its literals because a B straight after \x1a would be read as part of
    // the hex escape.
    struct {
        const char* before;   // nullptr: no file yet
        std::string after;
    } cases[] = {
        {nullptr, pad_right("FIRST", 62) + "\r\n"},
        {"OLD\r\n\x1a", "OLD\r\n" + pad_right("FIRST", 62) + "\r\n"},
        {"OLD\r\n\x1a\x1a", "OLD\r\n" + pad_right("FIRST", 62) + "\r\n"},
        {"\x1a", pad_right("FIRST", 62) + "\r\n"},
        {"A\x1a"
         "B\r\n",
         "A\x1a"
         "B\r\n" +
             pad_right("FIRST", 62) + "\r\n"},   // not at the end: kept
    };
    for (auto& c : cases) {
        std::filesystem::path log = dir / "CALLER3";
        std::filesystem::remove(log);
        if (c.before) {
            std::string before = c.before;
            write_file_bytes(log, {before.begin(), before.end()});
        }
        g_pcbdat.caller_log_path = log.string();
        log_line("FIRST");
        EXPECT_EQ(file_text(log), c.after) << (c.before ? c.before : "(missing)");
    }
}

TEST_F(shutdown_test, a_printer_that_does_not_take_the_text_is_switched_off) {
    g_pcbdat.printer_port = 1;
    set_pcbsys_flag(pcbsys_field::printer, true);
    g_output.printer_echo = true;
    fake_env_set("PRNDEV", (dir / "PRN").string());
    // The printer gets the bare text with CR LF, not the line padded to 62 characters that goes to
    // the log.
    log_line("PRINTED");
    EXPECT_EQ(file_text(dir / "PRN"), "PRINTED\r\n");
    EXPECT_TRUE(pcbsys_flag(pcbsys_field::printer));
    // With PRNDEV gone the next line cannot be printed, and that one failure must clear both the
    // PCBOARD.SYS flag and the echo.
    fake_env_unset("PRNDEV");
    log_line("NOT PRINTED");
    EXPECT_FALSE(pcbsys_flag(pcbsys_field::printer));
    EXPECT_FALSE(g_output.printer_echo);
    // A flag that is off is stored as a blank and a 0, two characters like the "-1" of one that is
    // on.
    EXPECT_EQ(g_pcb.pcbsys_record[2], ' ');
    EXPECT_EQ(g_pcb.pcbsys_record[3], '0');
}

}   // namespace
