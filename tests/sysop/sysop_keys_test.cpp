// SPDX-License-Identifier: MIT
#include "bbs/records/pcboard_sys_fields.h"
#include "tests/screen/console_fixture.h"

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/state/door_state.h"
#include "core/call.h"
#include "display/colour_codes.h"
#include "display/output.h"
#include "input/key_input.h"
#include "screen/local_keyboard.h"
#include "sysop/status_line.h"
#include "sysop/sysop_keys.h"

namespace {

// These tests send function and paging keys through the fake terminal and check what
// read_sysop_key() changes in the global state: flags and minutes in the PCBoard records, the call
// itself, the printer echo, the type-ahead and the status page. Such a key arrives as two bytes, a
// zero and then a scan code. press() reads the zero and leaves the scan code to read_sysop_key(),
// the order in which the program itself takes them. SetUp puts the record into a known state
// first, since the tests measure changes from it.
constexpr std::size_t sys_credit_minutes = 78;   // 16-bit
// This offset is for a single byte in user_record, whereas the one above is for a word in
// pcbsys_record.
constexpr std::size_t users_security = 107;

// The low byte comes first: the bytes 0x2C 0x01 give 300. The cast makes the word signed, so 0xFF
// 0xFF reads as -1.
std::int16_t sys_word(std::size_t offset) {
    return static_cast<std::int16_t>(g_pcb.pcbsys_record[offset] | (g_pcb.pcbsys_record[offset + 1] << 8));
}

struct sysop_keys : console_test {
    void SetUp() override {
        console_test::SetUp();
        console_init();
        // A switch in this record is two characters of text, "-1" for on and " 0" for off. The
        // display starts on, so that one F9 takes it away.
        g_pcb.pcbsys_record[0] = '-';
        g_pcb.pcbsys_record[1] = '1';
        g_pcb.pcbsys_record[8] = ' ';
        g_pcb.pcbsys_record[sys_credit_minutes] = 0;
        g_pcb.pcbsys_record[sys_credit_minutes + 1] = 0;
        // This has to come after the bytes are written, because it passes on the values they hold
        // at that moment.
        hand_down_pcbsys_flags();   // as the record's writers hand its flags down
    }
    // The key as the sysop types it: through the keyboard, as emit_text and
    // the key wait see it.
    static void press(std::uint8_t scan) {
        fake_terminal_extended(scan);
        // A failed ASSERT leaves press() only, not the test that called it, so the checks after
        // the call still run.
        ASSERT_TRUE(local_key_pressed());
        ASSERT_EQ(local_read_key(), 0);
        read_sysop_key();
        EXPECT_EQ(fake_terminal_keys_left(), 0u);
    }
};

// Output polls the local keyboard once per text: a function key found there
// is the sysop's (F9 takes the local display away before the text goes).
TEST_F(sysop_keys, a_function_key_pressed_while_output_runs_is_the_sysops) {
    set_local_connect(true);
    // The key is queued without press(), because here emit_text() itself must find it and act on
    // it.
    fake_terminal_extended(scan::f9);
    emit_text(" gone");
    EXPECT_EQ(g_pcb.pcbsys_record[0], ' ');
    EXPECT_EQ(g_output.local_type_ahead, "");   // neither byte of the key is left as a key
    for (int y = 1; y <= g_video.rows; ++y) EXPECT_EQ(row(y).find("gone"), std::string::npos) << y;
}

TEST_F(sysop_keys, up_adds_five_minutes) {
    press(scan::up);
    EXPECT_EQ(sys_word(sys_credit_minutes), 5);
    // The second press shows that the minutes are added to the stored word and not just set to 5.
    press(scan::up);
    EXPECT_EQ(sys_word(sys_credit_minutes), 10);
}

// One byte holds either flag, so the two exclude each other: Alt-N replaces the X, and the same
// key pressed again blanks the byte.
TEST_F(sysop_keys, next_and_exit_flags) {
    press(scan::alt_x);
    EXPECT_EQ(g_pcb.pcbsys_record[8], 'X');
    press(scan::alt_n);
    EXPECT_EQ(g_pcb.pcbsys_record[8], 'N');
    press(scan::alt_n);
    EXPECT_EQ(g_pcb.pcbsys_record[8], ' ');
    press(scan::alt_x);
    press(scan::alt_x);
    EXPECT_EQ(g_pcb.pcbsys_record[8], ' ');
}

TEST_F(sysop_keys, f2_locks_the_caller_out) {
    g_pcb.user_record[users_security] = 30;
    // The local case has to come first, since the second F2 sets the security byte to 0 and drops
    // the call, leaving nothing to compare with.
    set_local_connect(true);   // the sysop himself: nothing happens
    press(scan::f2);
    EXPECT_EQ(g_pcb.user_record[users_security], 30);
    EXPECT_FALSE(g_call.dropped);

    set_local_connect(false);
    press(scan::f2);
    EXPECT_EQ(g_pcb.user_record[users_security], 0);
    EXPECT_TRUE(g_call.dropped);
}

TEST_F(sysop_keys, function_keys_switch_pcboard_flags) {
    struct {
        std::uint8_t scan;
        std::size_t offset;
    } cases[] = {
        {scan::f3, 2},
        {scan::f4, 4},
        {scan::f7, 6},
        {scan::f9, 0},
    };
    for (auto& c : cases) {
        // Each switch starts off, whatever SetUp left in it, so the first press must turn it on
        // and the second off again.
        g_pcb.pcbsys_record[c.offset] = ' ';
        g_pcb.pcbsys_record[c.offset + 1] = '0';
        press(c.scan);
        EXPECT_EQ(g_pcb.pcbsys_record[c.offset], '-') << int(c.scan);
        EXPECT_EQ(g_pcb.pcbsys_record[c.offset + 1], '1') << int(c.scan);
        press(c.scan);
        EXPECT_EQ(g_pcb.pcbsys_record[c.offset], ' ') << int(c.scan);
        EXPECT_EQ(g_pcb.pcbsys_record[c.offset + 1], '0') << int(c.scan);
    }
}

TEST_F(sysop_keys, printer_echo_turns_colour_off_for_good) {
    g_colour.ansi_enabled = true;
    g_pcb.graphics_mode = 'Y';
    press(scan::alt_p);
    EXPECT_TRUE(g_output.printer_echo);
    EXPECT_FALSE(g_colour.ansi_enabled);
    EXPECT_EQ(g_pcb.graphics_mode, 'N');
    // The second press gives back only the printer echo; neither colour nor the graphics mode
    // returns with it.
    press(scan::alt_p);
    EXPECT_FALSE(g_output.printer_echo);
    EXPECT_FALSE(g_colour.ansi_enabled);
}

// The macro's index is the scan code less 84, so 86 picks index 2 and 93 index 9. Each press
// replaces the type-ahead, since "HELLO" is gone after the second key. The carriage return is
// added before the cut: 200 letters fill all 128 places and it is lost.
TEST_F(sysop_keys, shifted_function_keys_type_the_sysop_macros) {
    g_pcbdat.sysop_macros[0] = "HELLO";
    press(84);   // Shift-F1
    EXPECT_EQ(g_output.local_type_ahead, "HELLO\r");
    press(86);   // Shift-F3, macro 3 empty: an empty line
    EXPECT_EQ(g_output.local_type_ahead, "\r");
    g_pcbdat.sysop_macros[9] = std::string(200, 'M');
    press(93);   // Shift-F10, cut to the type-ahead's 128
    EXPECT_EQ(g_output.local_type_ahead, std::string(128, 'M'));
}

TEST_F(sysop_keys, paging_keys_pick_the_status_page) {
    g_door.connect_text = "Local";
    struct {
        std::uint8_t scan;
        int page;
    } cases[] = {
        {scan::home, 1}, {scan::page_up, 2}, {scan::page_down, 3}, {scan::f6, 0}, {scan::up, 0},
    };
    for (auto& c : cases) {
        press(c.scan);
        EXPECT_EQ(g_status.last_status_page, c.page) << int(c.scan);
    }
    // F6 has brought page 0 back after page 3, and Up, which only adds time, leaves it there, so
    // row 24 must show the normal page.
    EXPECT_EQ(row(24).substr(0, 6), " (Loca");
}

TEST_F(sysop_keys, f8_disconnects_the_caller) {
    press(scan::f8);
    EXPECT_TRUE(g_call.dropped);
}

TEST_F(sysop_keys, memory_report_shows_locally) {
    caller_window();
    press(scan::alt_b);
    EXPECT_EQ(row(1).substr(0, 2), "[A");
    // The figure after "[A" is not fixed by the test, so only the two ends of the report are
    // compared.
    EXPECT_NE(row(1).find("/B0/R0/T0/L0]"), std::string::npos);
}

}   // namespace
