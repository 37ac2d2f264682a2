// SPDX-License-Identifier: MIT
#include "tests/screen/console_fixture.h"

#include <array>
#include <cstring>
#include <fstream>

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys_fields.h"
#include "bbs/state/door_state.h"
#include "core/call.h"
#include "display/display_files.h"
#include "display/output.h"
#include "input/key_input.h"
#include "sysop/status_line.h"

namespace {

// Fields written by hand at their documented offsets.
void put_sys(std::size_t offset, std::string_view text) {
    std::memcpy(g_pcb.pcbsys_record.data() + offset, text.data(), text.size());
}
void put_user(std::size_t offset, std::string_view text, std::size_t width) {
    std::memset(g_pcb.user_record.data() + offset, ' ', width);
    std::memcpy(g_pcb.user_record.data() + offset, text.data(), text.size());
}
void put_user_word(std::size_t offset, std::uint16_t value) {
    g_pcb.user_record[offset] = static_cast<std::uint8_t>(value & 0xFF);
    g_pcb.user_record[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
void put_user_bytes(std::size_t offset, std::array<std::uint8_t, 8> bytes) {
    std::memcpy(g_pcb.user_record.data() + offset, bytes.data(), bytes.size());
}

std::string pad(std::string_view text, std::size_t width) {
    std::string s(text);
    s.resize(width, ' ');
    return s;
}

struct status_line : console_test {
    void SetUp() override {
        console_test::SetUp();
        console_init();
        fake_clock_set_wall({2026, 3, 14, 6, 10, 30, 0, 0});
        put_sys(0, "-1");   // display on
        put_sys(2, "-1");   // printer on
        put_sys(4, " 0");   // page bell off
        put_sys(6, "-1");   // caller alarm on
        put_sys(8, " ");    // sysop flag
        put_sys(9, " 0");   // not error-corrected
        put_sys(56, "14:05");
        put_user(25, "TUCSON, AZ", 24);
        put_user(49, "SECRET", 12);
        put_user(61, "520-555-1212", 13);
        put_user(74, "520-555-3434", 13);
        put_user(87, "920610", 6);
        put_user_word(108, 42);   // times on
        put_user_word(111, 3);    // uploads
        put_user_word(113, 7);    // downloads
        put_user(123, "LIKES DICE", 30);
        put_user(153, "CALLS AT NIGHT", 30);
        put_user(185, "991231", 6);
        // BASIC doubles: exponent in byte 7 (bias 128), the leading 1 implied.
        put_user_bytes(208, {0, 0, 0, 0, 0, 0, 0x40, 0x8B});   // downloaded 1536 bytes
        put_user_bytes(216, {0, 0, 0, 0, 0, 0, 0x00, 0x8C});   // uploaded 2048 bytes
        g_door.connect_text = "Local";
        g_door.user_name = "JOHN DOE";
        g_door.door_name = "Halvoric";
        status_init();
    }
};

TEST_F(status_line, normal_page_cell_by_cell) {
    g_output.printer_echo = true;
    draw_status(0);
    // Without the node mark: a space, then the connection; the door name
    // ends at column 66.
    std::string line1 = " (Local) JOHN DOE - " + pad("TUCSON, AZ", 24) + std::string(14, ' ') + "Halvoric 14:05 10:30";
    EXPECT_EQ(row(24), line1);
    EXPECT_EQ(video_row_text(24).substr(58, 8), "Halvoric");
    EXPECT_EQ(attr_at(1, 24), 0x70);
    EXPECT_EQ(attr_at(73, 24), 0xF0);   // the sysop's flag blinks
    EXPECT_EQ(attr_at(74, 24), 0x70);
    // security_level 0: the second line starts with the flag group at once.
    EXPECT_EQ(row(25), "  (PA)P" + std::string(58, ' ') + "0 (Home)=Help");
    EXPECT_EQ(video_row_text(25)[65], '0');   // activity code at column 66
    // The cursor and colour are back in the caller window.
    EXPECT_EQ(g_video.window_bottom, 23);
    EXPECT_EQ(text_attr(), 0x07);
}

TEST_F(status_line, normal_page_with_caller_counters) {
    g_door.security_level = 20;
    put_sys(9, "-1");
    g_pcb.pcbsys_record[8] = 'X';
    g_pcbdat.multi_node = true;
    g_pcbdat.node_text = '3';
    g_key_input.activity_code = '7';
    draw_status(0);
    EXPECT_EQ(row(24).substr(0, 11), "3 (LocalE) ");
    EXPECT_EQ(attr_at(1, 24), 0x0F);   // the node number in normal colour
    EXPECT_EQ(attr_at(3, 24), 0x70);
    EXPECT_EQ(video_cell(73, 24).ch, 'X');
    EXPECT_EQ(row(25), " (06-10-92)  #On=42  Sec0=20  Up=3/2k  Dn=7/1k  (PA)" + std::string(13, ' ') + "7 (Home)=Help");
}

// A display file scrolls the caller's window under the status line; once it
// is shown the normal page is drawn again, whichever page was up before.
TEST_F(status_line, a_display_file_shown_brings_back_the_normal_page) {
    set_pcbsys_int(pcbsys_field::logon_minute, 10 * 60 + 30);
    set_pcbsys_int(pcbsys_field::time_allowed, 1440);   // time enough to see the file
    set_local_connect(true);
    g_door.pause_disabled = true;
    std::ofstream("SCREEN", std::ios::binary) << "a line of the screen\r\n";
    draw_status(1);
    ASSERT_EQ(row(24).substr(0, 6), "  Alt-");
    show_display_file("SCREEN");
    EXPECT_EQ(row(24).substr(0, 18), " (Local) JOHN DOE ");
    EXPECT_FALSE(g_call.dropped);
}

TEST_F(status_line, help_page) {
    draw_status(1);
    EXPECT_EQ(row(24), "  Alt-  N=Next  X=Exit  F=File-Out  I=File-In  P=Prt-On   \x18\x19=+/-5min  v3.4");
    EXPECT_EQ(video_row_text(25).substr(0, 79),
              "  F2=Lkout F3=Print F4=Page F5=DOS           F7=Alarm F8=Dump F9=Disp F10=Chat ");
    EXPECT_EQ(g_status.last_status_page, 1);
}

TEST_F(status_line, caller_page_hides_the_password) {
    draw_status(3);
    EXPECT_EQ(row(24), "  520-555-1212  /  520-555-3434   E/D: 991231  P/W: ************");
    EXPECT_EQ(row(25), "  C1: " + pad("LIKES DICE", 30) + "   C2: CALLS AT NIGHT");
    for (int y = 1; y <= 25; ++y) EXPECT_EQ(video_row_text(y).find("SECRET"), std::string::npos);
}

TEST_F(status_line, area_ruler_pages) {
    draw_status(2);   // area_count 0: 'M' and blanks
    EXPECT_EQ(row(24), std::string(7, ' ') + "M");
    EXPECT_EQ(row(25), " Areas:");

    g_pcbdat.area_count = 150;
    draw_status(0);
    const char* starts[] = {"       M.........1.........2", "       7.........8.........9", "      14........15",
                            "       M.........1.........2"};
    for (const char* start : starts) {
        draw_status(2);
        EXPECT_EQ(row(24).substr(0, std::strlen(start)), start);
    }
    // Between 70 and 139 the hundreds digit sits before the tens digit.
    draw_status(2);
    EXPECT_EQ(row(24).substr(36, 2), "10");   // area 100
    EXPECT_EQ(row(24).substr(46, 2), "11");   // area 110
}

TEST_F(status_line, display_off_blanks_the_screen) {
    local_write("caller text");
    put_sys(0, " 0");
    draw_status(0);
    for (int y = 1; y <= 25; ++y) EXPECT_EQ(row(y), "") << y;
    EXPECT_TRUE(g_console.cursor_parked);
    EXPECT_EQ(where_x(), 1);
    EXPECT_EQ(where_y(), 1);
}

TEST_F(status_line, long_texts_are_cut_not_wrapped) {
    g_door.user_name = std::string(30, 'N');
    g_door.door_name = std::string(20, 'D');
    put_user(123, std::string(30, 'C'), 30);
    draw_status(0);
    // The door name overwrites the end of the city; nothing spills over.
    EXPECT_EQ(video_row_text(24).substr(46, 20), std::string(20, 'D'));
    draw_status(3);
    EXPECT_EQ(row(23), "");   // nothing scrolled up into the caller window
    EXPECT_EQ(g_video.rows, 25);
}

TEST_F(status_line, remove_clears_the_status_rows) {
    draw_status(0);
    status_remove();
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(row(25), "");
    EXPECT_EQ(where_y(), 23);
}

TEST_F(status_line, pad_to_column_moves_back_or_fills) {
    full_window();
    local_gotoxy(10, 24);
    pad_to_column(5);
    EXPECT_EQ(where_x(), 5);
    pad_to_column(12);
    EXPECT_EQ(where_x(), 12);
    EXPECT_EQ(where_y(), 24);
}

}   // namespace

namespace {

std::string shown_row(int y) {
    std::string text = fake_terminal_row(y);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The status line stays on the terminal's last two rows however the sysop
// sizes the window; a window smaller than 80 x 25 says so on its top row.
TEST_F(status_line, follows_the_terminal_as_it_is_resized) {
    local_clear();
    local_write("top line\r\nsecond line");
    draw_status(0);
    console_flush();
    ASSERT_NE(shown_row(24).find("(Local)"), std::string::npos);

    struct {
        int columns, rows;
        bool notice;
    } sizes[] = {
        {80, 40, false}, {132, 50, false}, {70, 20, true}, {80, 24, true}, {80, 25, false},
    };
    for (auto& s : sizes) {
        fake_terminal_resize(s.columns, s.rows);
        EXPECT_TRUE(console_follow_terminal()) << s.rows;
        EXPECT_FALSE(console_follow_terminal()) << s.rows;   // once per change
        draw_status(0);
        console_flush();
        EXPECT_EQ(g_console.status_row, s.rows - 2);
        EXPECT_NE(shown_row(s.rows - 1).find("(Local)"), std::string::npos) << s.rows;
        EXPECT_NE(shown_row(s.rows).find("(Home)=Help"), std::string::npos) << s.rows;
        std::string notice = "Screen is " + std::to_string(s.columns) + "x" + std::to_string(s.rows) +
                             "; the door needs 80x25";
        EXPECT_EQ(shown_row(1).find(notice) != std::string::npos, s.notice) << shown_row(1);
        if (!s.notice) {
            EXPECT_EQ(shown_row(1), "top line") << s.rows;
        }
        EXPECT_EQ(shown_row(2), "second line") << s.rows;
        EXPECT_EQ(shown_row(3), "") << s.rows;   // nothing of the old status rows is left behind
    }
}

}   // namespace
