// SPDX-License-Identifier: MIT
// What a sysop reads when a start fails: the fixed report as it always was,
// and beside it one plain line naming the file by its Linux path, the
// system's reason and what to do; standard error as a log wants it.
#include <orvane/door.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/file_layer.h"
#include "platform/clock.h"
#include "program/startup.h"
#include "screen/local_screen.h"
#include "tests/bbs/bbs_fixture.h"
#include "tests/fakes/fake_terminal.h"

namespace {

struct startup_reports_test : bbs_test {
    void SetUp() override {
        bbs_test::SetUp();
        fake_terminal_set(terminal_mode::off, 25);   // started by a host: no console
    }
    void write_config() {
        std::string text = "BIOS\r\nMORE\r\n";
        write_file_bytes(dir / "HALVORIC.CNF", {text.begin(), text.end()});
    }
    // A DOOR32.SYS for node 7.
    void write_door32() {
        std::string text = "2\r\n5\r\n38400\r\nTest Host\r\n12\r\nAnn Smith\r\n\r\n50\r\n45\r\n1\r\n7\r\n";
        write_file_bytes(dir / "door32.sys", {text.begin(), text.end()});
    }
    // Standard error of a start that must fail.
    std::string refused(std::vector<std::string> args) {
        std::uint32_t before = clock_ms();
        EXPECT_EQ(exit_code_of([&] { start(std::move(args)); }), 99);
        // No pause for a screen nobody has, no retries of what cannot change
        // (a file layer's report still waits its 3 seconds).
        EXPECT_LT(clock_ms() - before, 15000u);
        return fake_process_reported();
    }
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(startup_reports_test, each_refusal_keeps_its_report_and_adds_the_sysops_line) {
    // Each case runs in a fresh directory: {dir} stands for it.
    const std::string at = "{dir}";
    struct {
        std::vector<std::string> args;
        bool write_sys, write_dat;
        std::string report, line;
        std::size_t user_records = 3;
    } cases[] = {
        {{"HALVORIC.CNF"},
         true,
         true,
         " Error:  Invalid command parameters\n",
         "halvoric: CONFIG_FILE and PCBOARD_DIR, or -D DROP_FILE, are needed (halvoric --help shows the usage)\n"},
        {{"MISSING.CNF", at},
         true,
         true,
         " Error: [10,000] Can't open: MISSING.CNF\n",
         "halvoric: cannot open MISSING.CNF in " + at +
             ": No such file or directory (is the door's directory the current directory?)\n"},
        // PCBoard's names are upper-cased DOS names: the line shows the
        // directory as it was typed, with Linux's separator.
        {{"HALVORIC.CNF", at + "/NoSuch/dir"},
         false,
         false,
         "\\PCBOARD.SYS\n",
         "halvoric: cannot open PCBOARD.SYS in " + at +
             "/NoSuch/dir: No such file or directory (is PCBOARD_DIR, the second word of the command line, "
             "PCBoard's directory?)\n"},
        {{"HALVORIC.CNF", at},
         true,
         false,
         " Error: [108] Can't open: ",
         "halvoric: cannot open PCBOARD.DAT in " + at + ": No such file or directory (is PCBOARD_DIR"},
        {{"CNFDIR", at},
         true,
         true,
         " Error: [10,000] Can't open: CNFDIR\n",
         "halvoric: cannot open CNFDIR in " + at + ": Is a directory (that is a directory: name the file)\n"},
        {{"LOOP.A", at},
         true,
         true,
         " Error: [10,000] Can't open: LOOP.A\n",
         "halvoric: cannot open LOOP.A in " + at + ": Too many levels of symbolic links"},
        {{"-D", "LOOP.A"},
         false,
         false,
         " Error: Can't read the drop file LOOP.A: too many levels of symbolic links\n",
         "halvoric: cannot read LOOP.A in " + at + ": Too many levels of symbolic links"},
        {{"-D", "CNFDIR"},
         false,
         false,
         " Error: Can't read the drop file CNFDIR: a directory\n",
         "halvoric: cannot read CNFDIR in " + at + ": Is a directory"},
        // PCBOARD.SYS names record 2 of a USERS file that holds one.
        {{"HALVORIC.CNF", at},
         true,
         true,
         " Error: READ FAILURE, FN=",
         "halvoric: cannot read USERS in " + at +
             ": it is shorter than the door expects: damaged, or not the file "
             "it should be\n",
         1},
    };
    for (auto& c : cases) {
        SetUp();
        auto here = [&](std::string text) {
            for (std::size_t mark = 0; (mark = text.find("{dir}", mark)) != std::string::npos;)
                text.replace(mark, 5, dir.string());
            return text;
        };
        for (auto& word : c.args) word = here(word);
        const std::string report = here(c.report), line = here(c.line);
        std::filesystem::create_directory(dir / "CNFDIR");
        std::filesystem::create_symlink(dir / "LOOP.B", dir / "LOOP.A");
        std::filesystem::create_symlink(dir / "LOOP.A", dir / "LOOP.B");
        if (c.write_sys) write_pcbsys(dir, sys);
        if (c.write_dat) write_pcbdat(dir, dat);
        users.resize(c.user_records);
        write_users(dir / "USERS", users);
        write_config();
        std::string reported = refused(c.args);
        EXPECT_TRUE(has(reported, report)) << reported;
        EXPECT_TRUE(has(reported, line)) << reported;
        EXPECT_LT(reported.find(report), reported.find(line)) << "the sysop's line comes last";
        EXPECT_FALSE(has(reported, "\r")) << reported;
        EXPECT_FALSE(has(reported, "\a")) << reported;
        EXPECT_FALSE(has(reported, "ACCESS DENIED")) << reported;
        EXPECT_FALSE(has(reported, "$NODE$")) << reported;
        // "$door.err" keeps the two fixed lines, the caller log the report.
        std::string error_file = file_text("$door.err");
        EXPECT_FALSE(has(error_file, "halvoric:")) << error_file;
        EXPECT_FALSE(has(error_file, "$NODE$")) << error_file;
    }
}

// A wrong configuration path in a LOCAL start is found by the game's read
// of its lines: the run-time error keeps its words, and the sysop's line
// says which file.
TEST_F(startup_reports_test, a_configuration_file_missing_in_a_local_start_is_named) {
    write_pcbdat(dir, dat);
    write_users(dir / "USERS", users);
    start({"NOPE.CNF", dir.string(), "LOCAL"});
    EXPECT_EQ(exit_code_of([] { orvane::read_text_lines("NOPE.CNF", 80, 8); }), 99);
    const std::string& reported = fake_process_reported();
    EXPECT_TRUE(has(reported, " Runtime error: 2 PC=")) << reported;
    EXPECT_TRUE(has(reported, "halvoric: cannot open NOPE.CNF in " + dir.string() +
                                  ": No such file or directory (is the door's directory the current directory?)\n"))
        << reported;
}

// The node is known from the drop file before the board's settings are
// read: the head line shows it; before that, nothing between the brackets.
TEST_F(startup_reports_test, the_head_line_shows_the_node_or_nothing) {
    write_door32();
    refused({"NOPE.CNF", "-D", (dir / "door32.sys").string()});
    EXPECT_TRUE(has(file_text("$door.err"), " (7) Ann Smith in Orvane ")) << file_text("$door.err");

    SetUp();
    refused({"HALVORIC.CNF"});
    EXPECT_TRUE(has(file_text("$door.err"), " ()  in Orvane ")) << file_text("$door.err");
}

// With a console the report and the line are the sysop's to read there,
// and the fifteen seconds stay.
TEST_F(startup_reports_test, with_a_console_the_pause_stays_and_the_line_outlives_the_screen) {
    fake_terminal_set(terminal_mode::direct, 25);
    write_pcbsys(dir, sys);
    write_pcbdat(dir, dat);
    std::uint32_t before = clock_ms();
    EXPECT_EQ(exit_code_of([&] { start({"MISSING.CNF", dir.string()}); }), 99);
    EXPECT_GE(clock_ms() - before, 15000u);
    console_close();   // the program's end gives the screen back
    EXPECT_TRUE(has(fake_terminal().note_after_close, "halvoric: cannot open MISSING.CNF in "))
        << fake_terminal().note_after_close;
    EXPECT_EQ(fake_process_reported(), "");

    // Standard error kept in a file beside the console gets the line alone.
    SetUp();
    fake_terminal_set(terminal_mode::direct, 25);
    fake_process_stderr_to_file();
    write_pcbsys(dir, sys);
    write_pcbdat(dir, dat);
    EXPECT_EQ(exit_code_of([&] { start({"MISSING.CNF", dir.string()}); }), 99);
    EXPECT_EQ(fake_process_reported(), "halvoric: cannot open MISSING.CNF in " + dir.string() +
                                           ": No such file or directory (is the door's directory the current "
                                           "directory?)\n");
}

// A top-score lock that cannot be made (a read-only door directory) is
// told to the sysop on standard error and in "$door.err"; the game goes on.
TEST_F(startup_reports_test, a_lock_that_cannot_be_made_says_why) {
    write_door32();
    write_config();
    start({"-D", (dir / "door32.sys").string()});
    fake_files_fail_next(fake_file_op::create, EROFS);
    EXPECT_LT(orvane::lock_shared_file("HALVORIC.SCO", 1000), 0);
    const std::string line = "halvoric: cannot create HALVORIC.SCO.LCK in " + dir.string() +
                             ": Read-only file system (the file system is mounted read-only)";
    EXPECT_TRUE(has(fake_process_reported(), line + "\n")) << fake_process_reported();
    std::string error_file = file_text("$door.err");
    EXPECT_TRUE(has(error_file, " (7) Ann Smith in ")) << error_file;
    EXPECT_TRUE(has(error_file, "\r\n " + line + "\r\n")) << error_file;

    // One that opens is no news.
    SetUp();
    write_door32();
    write_config();
    start({"-D", (dir / "door32.sys").string()});
    int handle = orvane::lock_shared_file("HALVORIC.SCO", 1000);
    EXPECT_GE(handle, 0);
    orvane::unlock_shared_file(handle);
    EXPECT_FALSE(std::filesystem::exists("$door.err"));
}

}   // namespace
