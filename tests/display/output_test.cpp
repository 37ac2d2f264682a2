// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys_fields.h"
#include "bbs/state/door_state.h"
#include "comm/serial_port.h"
#include "core/call.h"
#include "display/colour_codes.h"
#include "display/output.h"
#include "fatal/trace_file.h"
#include "input/line_input.h"
#include "screen/video_memory.h"
#include "tests/fakes/fake_serial.h"
#include "tests/fakes/fake_terminal.h"
#include "tests/support/paging.h"
#include "tests/support/remote_caller.h"
#include "tests/support/reset.h"
#include "tools/pcboard_fixture.h"

namespace {

constexpr std::size_t display_flag = 0;   // PCBOARD.SYS "-1" / " 0" fields
constexpr std::size_t alarm_flag = 6;

// A remote caller on COM1, the local display on, the caller alarm on.
struct output_test : ::testing::Test {
    void SetUp() override {
        reset_all();
        fake_terminal_reset();
        pcbsys_fixture sys;
        sys.display = "-1";
        sys.caller_alarm = "-1";
        g_pcb.pcbsys_record = pcbsys_bytes(sys);
        hand_down_pcbsys_flags();   // as the record's writers hand its flags down
        set_local_connect(false);
        g_comm.comm_port = 1;
        com_open();
        fake_serial_clear_sent();
    }
    static std::string screen_row(int y) {
        std::string row = video_row_text(y);
        return row.substr(0, row.find_last_not_of(' ') + 1);
    }
};

TEST_F(output_test, a_text_reaches_the_caller_and_the_local_screen) {
    display_line("Hello");
    plain_text("World");
    EXPECT_EQ(sent(), "Hello\r\nWorld");
    EXPECT_EQ(screen_row(1), "Hello");
    EXPECT_EQ(screen_row(2), "World");
}

TEST_F(output_test, the_display_flag_and_a_local_login_choose_the_sinks) {
    g_pcb.pcbsys_record[display_flag] = ' ';
    hand_down_pcbsys_flags();   // as the record's writers hand its flags down
    emit_text("remote only");
    EXPECT_EQ(sent(), "remote only");
    EXPECT_EQ(screen_row(1), "");

    g_pcb.pcbsys_record[display_flag] = '-';
    hand_down_pcbsys_flags();   // as the record's writers hand its flags down
    set_local_connect(true);
    emit_text("local only");
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(screen_row(1), "local only");
    EXPECT_EQ(g_output.current_line, "remote onlylocal only");
}

TEST_F(output_test, a_leading_bell_spares_the_sysop_when_the_alarm_is_off) {
    g_pcb.pcbsys_record[alarm_flag] = ' ';
    hand_down_pcbsys_flags();   // as the record's writers hand its flags down
    emit_text("\aRing");
    EXPECT_EQ(sent(), "\aRing");
    EXPECT_EQ(g_output.current_line, "Ring");
    beep();   // a bell alone leaves nothing locally
    EXPECT_EQ(sent(), "\a");
    EXPECT_EQ(g_output.current_line, "Ring");

    g_pcb.pcbsys_record[alarm_flag] = '-';
    hand_down_pcbsys_flags();   // as the record's writers hand its flags down
    emit_text("\a!");
    EXPECT_EQ(g_output.current_line, "Ring\a!");
}

TEST_F(output_test, current_line_holds_what_followed_the_last_carriage_return) {
    emit_text("Name: ");
    emit_text("ANN\rX");   // a CR inside is simply appended
    EXPECT_EQ(g_output.current_line, "Name: ANN\rX");
    new_line();
    EXPECT_EQ(g_output.current_line, "\n");
    emit_text("\rfresh");
    EXPECT_EQ(g_output.current_line, "");   // a text starting with CR empties it, and is not kept
    std::string long_text(200, 'x');
    emit_text(long_text);
    emit_text(long_text);
    EXPECT_EQ(g_output.current_line.size(), 255u);
}

TEST_F(output_test, texts_are_cut_at_255_characters) {
    std::string text(300, 'y');
    emit_text(text);
    EXPECT_EQ(sent(), std::string(255, 'y'));
    emit_spaces(0);
    EXPECT_EQ(sent(), "");
    emit_spaces(300);
    EXPECT_EQ(sent(), std::string(255, ' '));
}

TEST_F(output_test, counting_never_moves_into_another_paging_state) {
    struct {
        const char* before;
        void (*set)();
        const char* after;
    } cases[] = {
        {"no line", paging_clear, "counting 1"},
        {"24 lines", [] { paging_at_line(24); }, "counting 25"},
        {"998 lines", [] { paging_at_line(998); }, "counting 999"},
        {"999 lines", [] { paging_at_line(999); }, "counting 999"},   // never turns into "stopped"
        {"stopped", paging_stop, "stopped"},                          // a stop stays a stop
        {"aborted", paging_abort, "aborted"},                         // never another "^K"
        {"log-off", paging_log_off, "log-off 1"},
        {"non-stop", paging_non_stop, "non-stop 1"},   // non-stop stays non-stop
        {"non-stop long",
         [] {
             paging_non_stop();
             for (int i = 0; i < 40000; ++i) count_line();
         },
         "non-stop 30000"},
    };
    for (auto& c : cases) {
        c.set();
        new_line();
        EXPECT_EQ(paging_text(), c.after) << c.before;
    }
    paging_restart();
    for (int i = 0; i < 5000; ++i) new_line();
    EXPECT_EQ(paging_text(), "counting 999");
}

TEST_F(output_test, local_keys_typed_during_output_wait_in_type_ahead) {
    fake_terminal_keys({'a', 227, 'b'});
    emit_text("1");
    emit_text("");   // an empty text is still a keyboard poll
    emit_text("3");
    EXPECT_EQ(g_output.local_type_ahead, "ab");
    EXPECT_EQ(sent(), "13");

    std::string many(200, 'k');
    fake_terminal_keys(many);
    for (int i = 0; i < 200; ++i) emit_text("");
    EXPECT_EQ(g_output.local_type_ahead.size(), type_ahead_capacity);
    EXPECT_EQ(g_output.local_type_ahead.substr(0, 2), "ab");
}

TEST_F(output_test, ctrl_k_aborts_and_the_next_output_shows_it) {
    fake_terminal_keys({'z', 11});
    emit_text("one");   // still queued when the key comes: dropped
    emit_text("two");   // the text being sent still goes out
    EXPECT_EQ(sent(), "two");
    EXPECT_EQ(paging_text(), "ctrl-k");
    EXPECT_EQ(g_output.local_type_ahead, "");
    emit_text("three");
    EXPECT_EQ(sent(), "^K\r\nthree");
    EXPECT_EQ(paging_text(), "aborted");
}

// A line end goes to the caller and the screen as its CR and its LF would
// go one by one; a Ctrl-K the caller sent is judged at the CR's send and
// shows before the LF, and a key on the local keyboard is taken as before.
TEST_F(output_test, a_line_end_goes_out_as_its_cr_and_its_lf_would) {
    emit_text("abc");
    new_line();
    emit_text("de");
    EXPECT_EQ(sent(), "abc\r\nde");
    EXPECT_EQ(screen_row(1), "abc");
    EXPECT_EQ(screen_row(2), "de");
    EXPECT_EQ(g_output.current_line, "\nde");
    new_line();
    EXPECT_EQ(g_output.current_line, "\n");
    com_flush();
    EXPECT_EQ(sent(), "\r\n");

    com_close();
    set_bios_serial(false);   // the direct driver judges Ctrl-K
    com_open();
    fake_serial_feed("\x0b");   // judged when the CR meets an empty queue
    new_line();
    EXPECT_EQ(sent(), "^K\r\n\n");
    EXPECT_EQ(paging_text(), "aborted");

    fake_terminal_keys({'q'});
    new_line();
    EXPECT_EQ(sent(), "\r\n");
    EXPECT_EQ(g_output.local_type_ahead, "q");
}

TEST_F(output_test, an_empty_text_after_ctrl_k_still_shows_it) {
    paging_ctrl_k();
    emit_text("");
    EXPECT_EQ(sent(), "^K\r\n");
    EXPECT_EQ(paging_text(), "aborted");
}

TEST_F(output_test, erase_line_blanks_the_prompt_and_the_answer) {
    emit_text(std::string(60, 'p'));
    sent();
    erase_line(10);
    EXPECT_EQ(sent(), "\r" + std::string(70, ' ') + "\r");

    emit_text(std::string(250, 'p'));
    sent();
    erase_line(10);
    EXPECT_EQ(sent(), "\r" + std::string(255, ' ') + "\r");

    g_colour.ansi_enabled = true;
    erase_line(10);
    EXPECT_EQ(sent(), "\r\x1b[K\x1b[0m");
}

TEST_F(output_test, display_text_without_marks_sends_the_text_unchanged) {
    display_text("plain 100% text");
    EXPECT_EQ(sent(), "plain 100% text");
    g_colour.ansi_enabled = true;
    display_text("@X1FBlue");
    EXPECT_EQ(sent(), "\x1b[0;1;44mBlue");
}

// Each text to the caller is copied into the trace file while it is open,
// and only then.
TEST_F(output_test, output_reaches_the_trace_only_while_it_is_open) {
    g_door.trace_file_name = "DEBUG.OUT";
    emit_text("before ");
    trace_file_open();
    ASSERT_TRUE(trace_is_on());
    display_line("traced");
    trace_file_close();
    emit_text("after");
    std::ifstream in("DEBUG.OUT", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "traced\r\n");
    EXPECT_EQ(sent(), "before traced\r\nafter");
}

}   // namespace
