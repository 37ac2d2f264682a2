// SPDX-License-Identifier: MIT
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <new>
#include <regex>
#include <stdexcept>

#include "core/call.h"
#include "core/file_layer.h"
#include "core/text_utils.h"
#include "display/message_params.h"
#include "fatal/fatal_error.h"
#include "input/key_input.h"
#include "program/startup.h"
#include "screen/local_screen.h"
#include "tests/fatal/fatal_test_support.h"
#include "tests/support/report_capture.h"

namespace {

const std::string head = "06-10-26 10:30 (3) ANN SMITH in HALVORIC 3.40 of 04-01-91";
const std::string returning = "Fatal Error!  Returning to system...";
const std::string pause_prompt = "(15 second delay) Press (Enter): ";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(fatal_test, a_remote_caller_gets_the_report_and_the_program_ends_with_99) {
    console_init();   // the sysop's screen, where the pause is shown
    route_local_reports();
    remote_caller();
    // PCBOARD.SYS and USERS as PCBoard left them: the fatal road must not touch them.
    g_door.pcbsys_path = "PCBOARD.SYS";
    write_text("PCBOARD.SYS", std::string(128, 'S'));
    write_text("USERS", std::string(400, 'U'));
    g_pcbdat.users_path = "USERS";
    g_message_params.param3_text = "C:\\PCB\\GAME.CNF";

    EXPECT_EQ(exit_code_of([] { fatal_error("Cannot use $3$"); }), 99);

    EXPECT_EQ(error_file(), (std::vector<std::string>{head, " Cannot use C:\\PCB\\GAME.CNF"}));
    std::string sent = fake_serial_sent();
    EXPECT_TRUE(has(sent, "Cannot use C:\\PCB\\GAME.CNF\r\n")) << sent;
    EXPECT_TRUE(has(sent, returning + "\r\n")) << sent;
    EXPECT_FALSE(has(sent, head)) << "the head line is for the local screen only";
    EXPECT_EQ(caller_log(), (std::vector<std::string>{pad_right("      Cannot use C:\\PCB\\GAME.CNF", 62)}));
    std::string shown = screen();
    EXPECT_TRUE(has(shown, head)) << shown;
    EXPECT_TRUE(has(shown, pause_prompt)) << shown;
    EXPECT_FALSE(fake_serial_is_open());
    EXPECT_EQ(read_text("PCBOARD.SYS"), std::string(128, 'S'));
    EXPECT_EQ(read_text("USERS"), std::string(400, 'U'));
}

TEST_F(fatal_test, a_local_connection_shows_the_message_without_the_return_line) {
    EXPECT_EQ(exit_code_of([] { fatal_error("Local trouble"); }), 99);
    std::string shown = screen();
    EXPECT_TRUE(has(shown, "Local trouble")) << shown;
    EXPECT_FALSE(has(shown, "Fatal Error!")) << shown;
    EXPECT_EQ(error_file().size(), 2u);
}

// The full screen is given back when the program ends, and a terminal that
// restores its own screen then shows nothing of the report: it is written
// again after the console closes. Without a console it goes to standard
// error, and a caller on the line never gets the local-only head line.
TEST_F(fatal_test, the_report_outlives_the_full_screen_or_goes_to_stderr_without_one) {
    console_init();   // the fake terminal: full screen
    route_local_reports();
    remote_caller();
    EXPECT_EQ(exit_code_of([] { report_error("Disk on fire"); }), 99);
    console_close();
    EXPECT_EQ(fake_terminal().note_after_close, head + "\r\n Error: Disk on fire\r\n");
    EXPECT_EQ(fake_process_reported(), "");
    EXPECT_FALSE(has(fake_serial_sent(), "\a")) << "the beeps are the sysop's";

    SetUp();
    fake_terminal_set(terminal_mode::off, 25);
    console_init();
    route_local_reports();
    remote_caller();
    std::uint32_t before = clock_ms();
    EXPECT_EQ(exit_code_of([] { report_error("Disk on fire"); }), 99);
    // A host's log: LF lines, no beeps, and no pause for a screen nobody has.
    EXPECT_EQ(fake_process_reported(), head + "\n Error: Disk on fire\n");
    EXPECT_LT(clock_ms() - before, 1000u);
    EXPECT_FALSE(has(fake_serial_sent(), head)) << fake_serial_sent();
    EXPECT_FALSE(has(fake_serial_sent(), "\a")) << fake_serial_sent();
}

// A caller holding the output with Ctrl-S cannot keep the fatal road from
// its end: output that stands still is given up when the line is closed.
TEST_F(fatal_test, a_caller_holding_output_does_not_hold_the_fatal_road) {
    set_local_connect(false);
    set_bios_serial(false);   // the direct path holds output on Ctrl-S
    g_comm.comm_port = 1;
    com_open();
    fake_serial_feed("\x13");
    display_text(std::string(2000, 'x'));
    std::uint32_t before = clock_ms();
    EXPECT_EQ(exit_code_of([] { report_error("stuck"); }), 99);
    EXPECT_LE(clock_ms() - before, stalled_output_ms + 15000 + 1000);   // the give-up and the pause
    EXPECT_FALSE(fake_serial_is_open());
}

TEST_F(fatal_test, each_report_adds_two_lines_after_what_the_file_held) {
    // An entry of an earlier run, saved by a DOS editor with a Ctrl-Z at the end.
    write_text("$door.err", "OLD HEAD\r\n OLD MESSAGE\r\n\x1a");
    EXPECT_EQ(exit_code_of([] { report_error("first"); }), 99);
    fatal_reset();
    EXPECT_EQ(exit_code_of([] { report_error("second"); }), 99);
    EXPECT_EQ(error_file(),
              (std::vector<std::string>{"OLD HEAD", " OLD MESSAGE", head, " Error: first", head, " Error: second"}));
}

TEST_F(fatal_test, an_error_file_that_cannot_be_written_is_skipped_and_the_rest_happens) {
    std::filesystem::create_directory("$door.err");
    remote_caller();
    EXPECT_EQ(exit_code_of([] { fatal_error("Still told"); }), 99);
    EXPECT_TRUE(has(fake_serial_sent(), "Still told"));
    EXPECT_TRUE(has(fake_serial_sent(), returning));
    EXPECT_EQ(caller_log().size(), 1u);
}

// A message is expanded once: the values it took in, and a report quoting
// a host's text, go to the caller, the log and "$door.err" as they stand,
// and a caller's name in the head is text. The fake's @WAIT@ would hang.
TEST_F(fatal_test, a_message_is_made_once_and_then_goes_out_as_it_stands) {
    struct {
        bool plain;
        const char* text;
        const char* param;
        std::string want;
    } cases[] = {
        {false, "Cannot use $3$", "A@CLS@B@WAIT@", "Cannot use A@CLS@B@WAIT@"},
        {true, "line 9 is not a number: @CLS@@BEEP@\x1b[2J", "", "Error: line 9 is not a number: @CLS@@BEEP@?[2J"},
    };
    for (auto& c : cases) {
        SetUp();
        std::remove(std::string(error_file_name).c_str());
        remote_caller();
        set_user_name("@X1F@USER@@WAIT@");
        g_message_params.param3_text = c.param;
        const bool plain = c.plain;
        const std::string text = c.text;
        EXPECT_EQ(exit_code_of([&] { plain ? report_plain_error(text) : fatal_error(text); }), 99);
        EXPECT_EQ(error_file(), (std::vector<std::string>{
                                    "06-10-26 10:30 (3) @X1F@USER@@WAIT@ in HALVORIC 3.40 of 04-01-91", " " + c.want}));
        EXPECT_EQ(caller_log(), (std::vector<std::string>{pad_right("      " + c.want, 62)}));
        const std::string sent = fake_serial_sent();
        EXPECT_TRUE(has(sent, c.want + "\r\n")) << sent;
        EXPECT_FALSE(has(sent, "\x1b[2J")) << sent;
    }
}

TEST_F(fatal_test, report_error_beeps_twice_and_cuts_the_message_at_128) {
    console_init();
    capture_core_reports();
    EXPECT_EQ(exit_code_of([] { report_error(std::string(200, 'x')); }), 99);
    EXPECT_EQ(captured_core_reports(), "\a\a\r\n");
    EXPECT_EQ(reported(), " Error: " + std::string(128, 'x'));
}

TEST_F(fatal_test, the_local_pause_lasts_fifteen_seconds_unless_a_key_is_waiting) {
    std::uint32_t start = clock_ms();
    fatal_wait();
    EXPECT_EQ(clock_ms() - start, 15000u);
    EXPECT_TRUE(has(screen(), pause_prompt));

    fake_terminal_keys("x");
    start = clock_ms();
    fatal_wait();
    EXPECT_EQ(clock_ms() - start, 0u);
    EXPECT_TRUE(fake_terminal_has_key()) << "the key is left for whoever reads next";
}

TEST_F(fatal_test, the_trace_file_is_closed_on_the_way_out) {
    g_door.trace_file_name = "DEBUG.OUT";
    trace_file_open();
    ASSERT_TRUE(trace_is_on());
    trace_line("before the failure");
    EXPECT_EQ(exit_code_of([] { fatal_error("Traced failure"); }), 99);
    EXPECT_FALSE(trace_is_on());
    EXPECT_FALSE(g_file_layer.trace_enabled);
    // The report to the caller is copied into the trace like any output,
    // and the file is closed after it.
    EXPECT_EQ(read_text("DEBUG.OUT"), "before the failure\r\n\r\nTraced failure\r\n");
}

TEST_F(fatal_test, a_failure_on_the_way_out_ends_at_once_with_99) {
    remote_caller();
    g_door.trace_file_name = "DEBUG.OUT";
    trace_file_open();
    // A full disk: the error file is skipped, the trace copy of the first
    // output fails, and that second fatal error must not start the road again.
    fake_files_fail_next(fake_file_op::write, ENOSPC, 1000);
    EXPECT_EQ(exit_code_of([] { fatal_error("Disk full"); }), 99);
    EXPECT_FALSE(trace_is_on());
    EXPECT_FALSE(fake_serial_is_open());
    EXPECT_EQ(g_file_layer.trace_output, g_file_layer.standard_output);
}

TEST_F(fatal_test, run_time_errors_carry_the_number_and_a_place) {
    EXPECT_EQ(exit_code_of([] { runtime_io_error(103); }), 99);
    EXPECT_TRUE(std::regex_match(reported(), std::regex(" Runtime error: 103 PC=[0-9A-F]{4}:[0-9A-F]{4}")))
        << reported();
    EXPECT_EQ(runtime_error_text(216, 0x0012ABCDu), "Runtime error: 216 PC=0012:ABCD");
}

TEST_F(fatal_test, an_exception_at_the_top_becomes_a_run_time_error) {
    struct {
        std::function<void()> thrower;
        std::string want;
    } cases[] = {
        {[] { throw std::bad_alloc(); }, " Runtime error: 203 PC=0000:0000"},
        {[] { throw std::out_of_range("index"); }, " Runtime error: 201 PC=0000:0000"},
        {[] { throw std::runtime_error("other"); }, " Runtime error: 217 PC=0000:0000"},
        {[] { throw 42; }, " Runtime error: 217 PC=0000:0000"},
    };
    for (auto& c : cases) {
        SetUp();
        int code = exit_code_of([&] {
            try {
                c.thrower();
            } catch (...) {
                fatal_from_exception();
            }
        });
        EXPECT_EQ(code, 99);
        EXPECT_EQ(reported(), c.want);
    }
}

TEST_F(fatal_test, install_handlers_ignores_interrupts_and_turns_signals_into_the_door_s_road) {
    g_door.pcbsys_path = "PCBOARD.SYS";
    write_text("PCBOARD.SYS", std::string(128, 'S'));
    install_handlers();
    EXPECT_TRUE(fake_process_interrupts_ignored());

    g_call_hangup_signal = 0;
    fake_process_hangup();
    EXPECT_EQ(g_call_hangup_signal, 1);
    g_call_hangup_signal = 0;

    fault_report_prepare();   // the caller is known by now
    g_handlers.fault_exit = [](int code) { throw fake_exit{code}; };
    EXPECT_EQ(exit_code_of([] { fake_process_fault(SIGSEGV); }), 99);
    auto lines = error_file();
    ASSERT_EQ(lines.size(), 2u);
    // The signal handler reads the real clock, not the test's.
    EXPECT_TRUE(std::regex_match(
        lines[0], std::regex(R"(\d\d-\d\d-\d\d \d\d:\d\d \(3\) ANN SMITH in HALVORIC 3\.40 of 04-01-91)")))
        << lines[0];
    EXPECT_EQ(lines[1], " Runtime error: 216 PC=0000:0000");
    EXPECT_EQ(read_text("PCBOARD.SYS"), std::string(128, 'S'));
}

TEST_F(fatal_test, an_uncaught_exception_goes_through_the_terminate_handler) {
    install_handlers();
    EXPECT_EQ(std::get_terminate(), exit_handler);
    EXPECT_EQ(exit_code_of([] {
                  try {
                      throw std::length_error("too long");
                  } catch (...) {
                      exit_handler();
                  }
              }),
              99);
    EXPECT_EQ(reported(), " Runtime error: 201 PC=0000:0000");
    EXPECT_NE(std::get_terminate(), exit_handler) << "the saved handler is back";
}

}   // namespace
