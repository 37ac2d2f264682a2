// SPDX-License-Identifier: MIT
#include "program/startup.h"

#include "bbs/records/pcboard_sys.h"
#include "bbs/records/user_record.h"
#include "bbs/services/log_off.h"
#include "comm/caller_charset.h"
#include "comm/serial_port.h"
#include "core/call.h"
#include "input/key_input.h"
#include "program/call_end.h"
#include "tests/bbs/bbs_fixture.h"
#include "tests/fakes/fake_serial.h"
#include "tests/fakes/fake_terminal.h"

namespace {

// Starts the door from prepared board files and command lines, then checks the globals it filled
// in or the report it stopped with. A test adjusts sys, dat or users, writes them with write_bbs,
// or one by one when a file has to be missing, adds HALVORIC.CNF and calls start. Starts that must
// fail run inside fatal_report, which returns the report as text. Because a start leaves its
// results in globals such as g_door, g_call and g_comm, SetUp is called again before each further
// start within one test.
struct startup_test : bbs_test {
    void write_config(const std::string& first_line) {
        std::string text = first_line + "\r\nMORE\r\n";
        write_file_bytes(dir / "HALVORIC.CNF", {text.begin(), text.end()});
    }
};

TEST_F(startup_test, a_local_start_through_a_dos_drive_runs_record_1_for_120_minutes) {
    // Maps drive C: to the test's directory, so that C:\USERS and C:\CALLER in PCBOARD.DAT lead to
    // the files written below.
    fake_env_set("DOSDRIVE_C", dir.string());
    dat.users_path = "C:\\USERS";
    dat.caller_log_path = "C:\\CALLER";
    // The files are written singly to leave out PCBOARD.SYS: a local start must manage without it,
    // and the end must not create one.
    write_pcbdat(dir, dat);
    write_users(dir / "USERS", users);
    write_file_bytes(dir / "CALLER", {});
    write_config("BIOS");
    set_wall(14, 7);
    start({"HALVORIC.CNF", "C:\\", "LOCAL"});
    EXPECT_TRUE(g_door.local_mode);
    // LOCAL on the command line first gives the reason 'L', as the command line test below shows;
    // by the end of the start it has become 'K'.
    EXPECT_EQ(g_call.exit_reason, 'K');
    // The door calls the local user SYSOP whatever name record 1 holds; the record itself keeps
    // THE SYSOP.
    EXPECT_EQ(g_door.user_name, "SYSOP");
    EXPECT_EQ(user_text(user_field::name), "THE SYSOP");
    EXPECT_EQ(pcbsys_int(pcbsys_field::user_number), 1);
    EXPECT_EQ(pcbsys_int(pcbsys_field::time_allowed), 120);
    EXPECT_EQ(pcbsys_int(pcbsys_field::logon_minute), 14 * 60 + 7);
    EXPECT_EQ(pcbsys_raw(pcbsys_field::logon_time), "14:07");
    EXPECT_EQ(pcbsys_text(pcbsys_field::connect_speed), "Local");
    EXPECT_EQ(pcbsys_char(pcbsys_field::graphics), 'Y');   // line 5 asks for colour locally
    // Even without a PCBOARD.SYS to rewrite, the end of a local run must save the user record.
    g_pcb.user_record[108] = 77;
    EXPECT_EQ(exit_code_of([] { door_exit(); }), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "PCBOARD.SYS"));
    EXPECT_EQ(user_on_disk(1)[108], 77);
    EXPECT_EQ(file_text(dir / "CALLER"), "");
}

TEST_F(startup_test, a_remote_start_loads_the_caller) {
    sys.graphics = '7';
    dat.comm_port = "COM2";
    dat.ignore_cts = "-1";
    write_bbs();
    // Lower case and a second word, to show that the line need not read exactly INTERRUPT.
    write_config("interrupt driven");
    start({(dir / "HALVORIC.CNF").string(), dir.string()});
    EXPECT_FALSE(g_door.local_mode);
    EXPECT_FALSE(g_call.local_connect);
    EXPECT_FALSE(g_call.bios_serial);   // "I..." picks the direct driver
    EXPECT_EQ(g_door.user_name, "ANN SMITH");
    EXPECT_EQ(user_text(user_field::name), "ANN SMITH");
    EXPECT_EQ(g_door.security_level, 20);
    EXPECT_EQ(g_comm.comm_port, 2);
    EXPECT_TRUE(g_comm.ignore_cts);
    EXPECT_TRUE(g_comm.strip_high_bit);
    EXPECT_FALSE(g_call.dropped);
}

TEST_F(startup_test, the_board_settings_the_keys_use_are_handed_down_at_the_start) {
    // PCBOARD.DAT holds text, so these are strings: "7" has to arrive as a number, and both "-1"
    // and "Y" as true.
    dat.keyboard_timeout = "7";
    dat.input_filter_off = "-1";
    dat.accept_escape = "Y";
    write_bbs();
    write_config("BIOS");
    start({(dir / "HALVORIC.CNF").string(), dir.string()});
    EXPECT_EQ(g_input_settings.keyboard_timeout_minutes, 7);
    EXPECT_TRUE(g_input_settings.input_filter_off);
    EXPECT_TRUE(g_input_settings.accept_escape);
}

TEST_F(startup_test, the_driver_choice_keeps_bios_for_a_local_connect_or_none) {
    // A caller connected as Local has no serial line, so the INTERRUPT in the configuration must
    // not count and the port must be 0.
    sys.connect_speed = "Local";
    write_bbs();
    write_config("INTERRUPT");
    start({(dir / "HALVORIC.CNF").string(), dir.string()});
    EXPECT_TRUE(g_call.bios_serial);
    EXPECT_EQ(g_comm.comm_port, 0);
    SetUp();
    write_bbs();
    // NONE stands where the configuration file's name would be, so no write_config is needed after
    // the fresh SetUp.
    start({"NONE", dir.string()});
    EXPECT_TRUE(g_call.bios_serial);
}

TEST_F(startup_test, start_up_failures_report_exactly) {
    // Each row takes away one thing a start needs. In the last row LOCAL is the second argument,
    // and there it is taken as PCBoard's directory and not as the mode.
    struct {
        std::vector<std::string> args;
        bool write_sys, write_dat;
        std::string want;
    } cases[] = {
        {{"HALVORIC.CNF"}, true, true, "Error:  Invalid command parameters"},
        {{"HALVORIC.CNF", "{dir}"}, false, true, "Error: [9,990] Can't open: "},
        {{"HALVORIC.CNF", "{dir}"}, true, false, "Error: [108] Can't open: "},
        {{"MISSING.CNF", "{dir}"}, true, true, "Error: [10,000] Can't open: MISSING.CNF"},
        {{"HALVORIC.CNF", "LOCAL"}, true, true, "Error: [108] Can't open: LOCAL\\PCBOARD.DAT"},
    };
    for (auto& c : cases) {
        SetUp();
        if (c.write_sys) write_pcbsys(dir, sys);
        if (c.write_dat) write_pcbdat(dir, dat);
        write_users(dir / "USERS", users);
        write_config("BIOS");
        // The table cannot name the directory itself, so the placeholder is replaced here, after
        // SetUp has prepared this case.
        for (auto& a : c.args)
            if (a == "{dir}") a = dir.string();
        std::string text = fatal_report([&] { start(c.args); });
        EXPECT_NE(text.find(c.want), std::string::npos) << text;
        // A failed start must leave PCBOARD.SYS as it was: still 128 bytes where it was written,
        // and not created where it was not.
        EXPECT_EQ(file_bytes(dir / "PCBOARD.SYS").size(), c.write_sys ? 128u : 0u);
    }
}

// A door started by a host has no terminal: its failure at start-up goes to
// standard error (the host's log), and with the line not yet open there is
// no carrier to have lost.
TEST_F(startup_test, a_failure_before_the_line_is_open_is_reported_on_stderr_without_carrier_lost) {
    fake_terminal_set(terminal_mode::off, 25);
    // Not write_bbs, which would supply the USERS file whose absence makes this start fail.
    write_pcbsys(dir, sys);
    write_pcbdat(dir, dat);
    write_config("BIOS");   // no USERS file: the caller's record cannot be read
    std::string text = fatal_report([&] { start({"HALVORIC.CNF", dir.string()}); });
    EXPECT_NE(text.find("Can't open"), std::string::npos) << text;
    std::string log = file_text(dir / "CALLER");
    EXPECT_NE(log.find("Can't open"), std::string::npos) << log;
    EXPECT_EQ(log.find("Carrier Lost"), std::string::npos) << log;
    // The same failure has to show up in three places: the report, the caller log and what went to
    // standard error.
    const std::string& reported = fake_process_reported();
    EXPECT_NE(reported.find(" in " + g_door.door_name), std::string::npos) << reported;   // the head line
    EXPECT_NE(reported.find(" Error: [9,999] Can't open: "), std::string::npos) << reported;
    EXPECT_EQ(reported.find("Carrier Lost"), std::string::npos) << reported;
}

TEST_F(startup_test, the_command_line_sets_mode_pause_and_pcboard_names) {
    // The mode is the first character of the third argument with its case kept, or '-' without
    // one. NG also disables the pause, which G alone does not. The directory is put in capitals
    // and given a closing backslash if it has none.
    struct {
        std::vector<std::string> args;
        char mode;
        bool pause_disabled;
        const char* pcbsys_path;
    } cases[] = {
        {{"A.CNF", "C:\\"}, '-', false, "C:\\PCBOARD.SYS"},
        {{"A.CNF", "c:\\pcb2", "NG"}, 'N', true, "C:\\PCB2\\PCBOARD.SYS"},
        {{"A.CNF", "C:\\PCB", "LOCAL"}, 'L', false, "C:\\PCB\\PCBOARD.SYS"},
        {{"A.CNF", "C:\\PCB", "G"}, 'G', false, "C:\\PCB\\PCBOARD.SYS"},
        {{"A.CNF", "C:\\PCB", "local"}, 'l', false, "C:\\PCB\\PCBOARD.SYS"},
    };
    for (auto& c : cases) {
        // The program's name goes in first, as in a real argv. It must be in place before the
        // pointers are taken, since an insert moves the strings they point to.
        c.args.insert(c.args.begin(), "halvoric");
        std::vector<char*> argv;
        for (auto& a : c.args) argv.push_back(a.data());
        door_environment_init(static_cast<int>(argv.size()), argv.data());
        // After the insert, index 2 is the directory, so that is what a failure prints.
        EXPECT_EQ(g_call.exit_reason, c.mode) << c.args[2];
        EXPECT_EQ(g_door.pause_disabled, c.pause_disabled);
        EXPECT_EQ(g_door.pcbsys_path, c.pcbsys_path);
        // No board file is written in this test, so these values are the ones
        // door_environment_init puts in by itself.
        EXPECT_EQ(field_text(g_pcb.pcbsys_record, 0, 2), "-1");
        EXPECT_EQ(pcbsys_text(pcbsys_field::port_speed), "19200");
        EXPECT_EQ(pcbsys_text(pcbsys_field::connect_speed), "Local");
        EXPECT_EQ(g_door.kit_version, "3.40 of 04-01-91");
    }
}

TEST_F(startup_test, the_doors_own_file_names) {
    // Byte 394 of the user record numbers the ZIP name: 12 gives 12.ZIP. The trace file is named
    // after the node only when multi_node is on, and CAPFILE replaces either name.
    struct {
        std::uint8_t capture;
        bool multi_node;
        const char* capfile;
        const char* scratch;
        const char* trace;
    } cases[] = {
        {0, false, "", "0.ZIP", "DEBUG.OUT"},
        {12, true, "", "12.ZIP", "3.OUT"},
        {12, true, "C:\\LOGS\\DOOR.CAP", "12.ZIP", "C:\\LOGS\\DOOR.CAP"},
    };
    for (const auto& c : cases) {
        SetUp();
        g_pcb.user_record[394] = c.capture;
        g_pcbdat.multi_node = c.multi_node;
        g_pcbdat.node_text = '3';
        if (*c.capfile) fake_env_set("CAPFILE", c.capfile);
        // Called directly, without a start: it works from the globals set above, so no board files
        // are needed.
        set_door_files();
        EXPECT_EQ(g_door.scratch_file_name, c.scratch);
        EXPECT_EQ(g_door.mail_file_name, c.scratch);
        EXPECT_EQ(g_door.door_res_path, "\\$DOOR.RES");
        EXPECT_EQ(g_door.trace_file_name, c.trace);
    }
}

}   // namespace

namespace {

struct line_failure_test : bbs_test {};

TEST_F(line_failure_test, a_line_that_will_not_open_ends_the_start_with_its_reason) {
    // The report must name the line the way it was chosen: COMDEV with its value, the -H option
    // even though COMDEV is set too, or COM1 with its device when neither is given.
    struct {
        const char* comdev;
        std::vector<std::string> options;
        const char* want;
    } cases[] = {
        {"fd:99", {}, "Can't open the caller's line COMDEV=fd:99: descriptor not open"},
        {"/dev/missing", {}, "Can't open the caller's line COMDEV=/dev/missing: descriptor not open"},
        {"fd:3", {"-H", "99"}, "Can't open the caller's line -H 99: descriptor not open"},
        {"", {}, "Can't open the caller's line COM1 (/dev/ttyS0): descriptor not open"},
    };
    for (const auto& c : cases) {
        SetUp();
        write_bbs();
        std::string config = "INTERRUPT\r\n";
        write_file_bytes(dir / "HALVORIC.CNF", {config.begin(), config.end()});
        if (*c.comdev) fake_env_set("COMDEV", c.comdev);
        // The fake refuses every line with this same text, whatever device was asked for, so the
        // rows differ only in how the line is named.
        fake_serial_fail_open("descriptor not open: Bad file descriptor");
        // Both files are read before the start, because a line that fails to open must leave them
        // byte for byte as they were.
        auto before = file_bytes(dir / "PCBOARD.SYS");
        auto users_before = file_bytes(dir / "USERS");
        std::vector<std::string> args = {"HALVORIC.CNF", dir.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::string report = fatal_report([&] { start(args); });
        EXPECT_NE(report.find(c.want), std::string::npos) << report;
        EXPECT_EQ(file_text(dir / "CALLER").find("Carrier Lost"), std::string::npos);
        EXPECT_EQ(file_bytes(dir / "PCBOARD.SYS"), before);
        EXPECT_EQ(file_bytes(dir / "USERS"), users_before);
    }
}

}   // namespace

namespace {

struct startup_charset_test : startup_test {
    // The settings begin on the ninth line, so write_config's two lines are too few here. The
    // extra text brings its own CR LF.
    void write_settings(const std::string& extra) {
        // The eight fixed lines, then the settings lines.
        std::string text = "INTERRUPT\r\nMORE\r\nA Test Board\r\n\r\n\r\nNONE\r\nNONE\r\nNONE\r\n" + extra;
        write_file_bytes(dir / "HALVORIC.CNF", {text.begin(), text.end()});
    }
};

// The setting wins (the command line over the file), then the terminal type,
// then for an ANSI caller the probe; a plain caller is never probed.
TEST_F(startup_charset_test, the_caller_charset_comes_from_setting_type_or_probe) {
    // Goes to the first column, sends three bytes that make one UTF-8 character and asks for the
    // cursor position. A UTF-8 terminal ends in column 2, one that shows each byte as a character
    // in column 4.
    const std::string probe = "\r\xE2\x95\xAC\x1b[6n";
    // In the row with auto, the command line cancels the file's utf8 and the terminal type
    // decides. A type that tells nothing, such as dumb, leads to the probe just as a missing one
    // does.
    struct {
        std::vector<std::string> options;
        std::string settings;
        std::string terminal_type;
        char graphics;
        caller_charset want;
        bool probed;
    } cases[] = {
        {{"--charset", "utf8"}, "", "ANSI", 'Y', caller_charset::utf8, false},
        {{"--charset=CP437"}, "", "xterm", 'Y', caller_charset::cp437, false},
        {{}, "CHARSET=utf8\r\n", "ANSI", 'N', caller_charset::utf8, false},
        {{}, "x\r\ny\r\nCHARSET= cp437 \r\n", "xterm", 'Y', caller_charset::cp437, false},
        {{"--charset", "auto"}, "CHARSET=utf8\r\n", "SyncTERM", 'Y', caller_charset::cp437, false},
        {{}, "", "xterm-256color", 'N', caller_charset::utf8, false},
        {{}, "", "", 'Y', caller_charset::utf8, true},   // the probe's answer: column 2
        {{}, "", "dumb", 'Y', caller_charset::utf8, true},
        {{}, "", "", 'N', caller_charset::cp437, false},   // plain: CP437 as ever
    };
    for (auto& c : cases) {
        SetUp();
        sys.graphics = c.graphics;
        write_bbs();
        write_settings(c.settings);
        fake_serial_set_terminal_type(c.terminal_type);
        // The answer is ready in every case, so a row that wants cp437 would come out as utf8 if
        // it were probed by mistake.
        fake_serial_reply_to("\x1b[6n", "\x1b[5;2R");
        std::vector<std::string> args = c.options;
        args.push_back((dir / "HALVORIC.CNF").string());
        args.push_back(dir.string());
        start(args);
        EXPECT_EQ(g_charset.charset, c.want) << c.settings << c.terminal_type;
        // Output may still be waiting to be sent; without the flush a probe could be missed in
        // what the fake received.
        com_flush();
        EXPECT_EQ(fake_serial_sent().find(probe) != std::string::npos, c.probed) << c.terminal_type;
        // The charset options must be taken out of the arguments, leaving just the configuration
        // file and the directory.
        EXPECT_EQ(g_door.args.size(), 2u);
    }
}

TEST_F(startup_charset_test, a_local_run_is_never_probed) {
    write_pcbdat(dir, dat);
    write_users(dir / "USERS", users);
    write_file_bytes(dir / "CALLER", {});
    // No charset is set, so the cp437 below is what a local run falls back to, with nothing sent
    // to any line.
    write_settings("");
    start({"HALVORIC.CNF", dir.string(), "LOCAL"});
    EXPECT_EQ(g_charset.charset, caller_charset::cp437);
    EXPECT_EQ(fake_serial_sent(), "");
}

TEST_F(startup_charset_test, an_unknown_charset_stops_the_start) {
    // A wrong value on the command line is reported with the permitted choices, one in the file
    // with the setting as it was written there.
    struct {
        std::vector<std::string> options;
        std::string settings;
        std::string want;
    } cases[] = {
        {{"--charset", "latin1"}, "", "Invalid --charset: latin1 (cp437, utf8 or auto)"},
        {{"--charset="}, "", "Invalid --charset:  (cp437, utf8 or auto)"},
        {{}, "CHARSET=koi8\r\n", "Invalid CHARSET=koi8 in "},
    };
    for (auto& c : cases) {
        SetUp();
        write_bbs();
        write_settings(c.settings);
        std::vector<std::string> args = c.options;
        args.push_back((dir / "HALVORIC.CNF").string());
        args.push_back(dir.string());
        std::string text = fatal_report([&] { start(args); });
        EXPECT_NE(text.find(c.want), std::string::npos) << text;
        // The start has to stop before a single byte, the probe included, reaches the caller.
        EXPECT_EQ(fake_serial_sent(), "");
    }
}

}   // namespace
