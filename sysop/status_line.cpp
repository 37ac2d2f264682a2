// SPDX-License-Identifier: MIT
#include "sysop/status_line.h"

#include <algorithm>

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys.h"
#include "bbs/records/user_record.h"
#include "bbs/state/door_state.h"
#include "core/text_utils.h"
#include "display/output.h"
#include "fatal/fatal_error.h"
#include "input/key_input.h"
#include "screen/local_screen.h"
#include "screen/video_memory.h"

namespace {

// Status texts are cut at the screen edge: a long city or comment never
// wraps onto the next row, and the last row never scrolls the screen.
void put(std::string_view text) {
    unpark_cursor();
    video_write_clipped(text);
}

// Moves by position and writes no line break, so stepping to the second status row does not scroll
// the screen.
void end_of_line() { local_gotoxy(1, where_y() + 1); }

std::string word_text(record_field field) { return word_to_text(user_word(field)); }

// Starts a page with the node number in the normal colour, or with a single blank on a single-node
// board. The multi-node branch ends in reverse because the rest of the row is drawn in it.
void node_mark() {
    if (g_pcbdat.multi_node) {
        colour_normal();
        put(g_pcbdat.node_text);
        put(" ");
        colour_reverse();
    } else {
        put(" ");
    }
}

void page_normal() {
    node_mark();
    put("(");
    put(g_door.connect_text);
    if (pcbsys_flag(pcbsys_field::error_corrected)) put("E");
    put(") ");
    std::string name = g_door.user_name;
    trim_right(name);
    put(name);
    put(" - ");
    put(user_raw(user_field::city));
    // Right-aligns the door name so that it ends in column 66: a name of 8 characters starts in
    // column 59. If caller name and city already ran past that point, pad_to_column steps back and
    // the door name overwrites their end.
    pad_to_column(67 - static_cast<int>(g_door.door_name.size()));
    put(g_door.door_name);
    put(" ");
    put(pcbsys_raw(pcbsys_field::logon_time));
    colour_blink();
    put(std::string(1, pcbsys_char(pcbsys_field::sysop_flag)));
    colour_reverse();
    put(time_text());
    put(" ");
    end_of_line();

    // The caller's figures need a security level above 0; the flags after them are drawn in either
    // case.
    if (g_door.security_level > 0) {
        put(" (");
        put(yymmdd_to_date(user_raw(user_field::date_last_on)));
        put(")  #On=");
        put(word_text(user_field::times_on));
        put("  Sec");
        put(int_to_text(g_door.current_conference));
        put("=");
        put(int_to_text(g_door.security_level));
        put("  Up=");
        put(word_text(user_field::uploads));
        put("/");
        put(kbytes_text(user_double(user_field::total_uploaded)));
        put("  Dn=");
        put(word_text(user_field::downloads));
        put("/");
        put(kbytes_text(user_double(user_field::total_downloaded)));
    }
    // A P inside the brackets is the printer flag that F3 switches; a P behind them is the printer
    // echo of Alt-P, and F means the trace file is open.
    put("  (");
    if (pcbsys_flag(pcbsys_field::printer)) put("P");
    if (pcbsys_flag(pcbsys_field::page_bell)) put("B");
    if (pcbsys_flag(pcbsys_field::caller_alarm)) put("A");
    put(")");
    if (g_output.printer_echo) put("P");
    if (trace_is_on()) put("F");
    // The activity code stands in column 66 and the 13 characters after it end in column 79, which
    // leaves the last column of an 80-column row unwritten.
    pad_to_column(66);
    put(std::string(1, g_key_input.activity_code));
    put(" (Home)=Help ");
}

void page_help() {
    put("  Alt-  N=Next  X=Exit  F=File-Out  I=File-In  P=Prt-On   \x18\x19=+/-5min  v");
    put(kit_short_version);
    pad_to_column(79);
    end_of_line();
    put("  F2=Lkout F3=Print F4=Page F5=DOS           F7=Alarm F8=Dump F9=Disp F10=Chat ");
}

void build_ruler() {
    int area_count = g_pcbdat.area_count;
    // Asking for page 2 again moves the ruler on by 70 areas and then back to the start. With 100
    // areas first_area goes 0, 70, and then 0 again, since 70 + 70 is not below 100.
    if (g_status.last_status_page == 2 && g_status.first_area + 70 < area_count) g_status.first_area += 70;
    else g_status.first_area = 0;
    std::string& ruler = g_status.area_ruler;
    ruler.resize(76, ' ');
    // The loop writes from position 6 on, but a hundreds digit for the first area goes into
    // position 5. With first_area 140 a 1 stands there, and it would stay behind when the ruler
    // returns to 0.
    ruler[5] = ' ';
    for (int i = 0; i < 70; ++i) {
        int n = g_status.first_area + i;
        std::string digits = pad_left(std::to_string(n), 3);
        std::size_t pos = static_cast<std::size_t>(6 + i);
        if (n == 0) {
            ruler[pos] = 'M';
        } else if (n > area_count) {
            ruler[pos] = ' ';
        } else if (n % 10 == 0) {
            // Tens show one digit: area 30 is padded to " 30" and gives 3. Area 120 gives 2, with
            // the 1 placed over the dot of area 119, so the pair reads 12 and ends at the area it
            // marks.
            ruler[pos] = digits[digits.size() - 2];
            char hundreds = digits[digits.size() - 3];
            if (hundreds != ' ' && hundreds != '0') ruler[pos - 1] = hundreds;
        } else {
            ruler[pos] = '.';
        }
    }
}

void page_areas() {
    build_ruler();
    node_mark();
    put(g_status.area_ruler);
    pad_to_column(79);
    end_of_line();
    // No area membership table is loaded: the caller is a member of no area.
    put(" Areas: ");
    put(std::string(70, ' '));
    pad_to_column(79);
}

void page_caller() {
    node_mark();
    put(" ");
    put(user_raw(user_field::data_phone));
    put(" /  ");
    put(user_raw(user_field::home_phone));
    put("  E/D: ");
    put(user_raw(user_field::expiry_date));
    put("  P/W: ");
    put(std::string(12, '*'));   // the password itself is never shown
    pad_to_column(79);
    end_of_line();
    put("  C1: ");
    put(user_raw(user_field::comment1));
    put("   C2: ");
    put(user_raw(user_field::comment2));
    pad_to_column(79);
}

}   // namespace

void draw_status(int page) {
    if (page < 0 || page > 3) page = 0;
    save_attr();
    check_carrier();
    int x = where_x();
    // The caller's cursor is kept out of the status rows: with status_row 23, a cursor on row 25
    // is put back on row 23.
    int y = std::min(where_y(), static_cast<int>(g_console.status_row));
    full_window();
    local_gotoxy(1, g_console.status_row + 1);
    colour_reverse();
    // With the local display switched off the whole screen is blanked, and the cursor position
    // restored below becomes the top left corner.
    if (!pcbsys_flag(pcbsys_field::display)) {
        colour_normal();
        clear_window();
        park_cursor();
        x = 1;
        y = 1;
    } else {
        switch (page) {
        case 1: page_help(); break;
        case 2: page_areas(); break;
        case 3: page_caller(); break;
        default: page_normal(); break;
        }
    }
    caller_window();
    local_gotoxy(x, y);
    // Set only after drawing, because build_ruler reads the previous page here to tell a repeated
    // request for page 2 from a first one.
    g_status.last_status_page = static_cast<std::uint8_t>(page);
    restore_attr();
    if (g_console.enabled) console_flush();
}

void draw_normal_status() { draw_status(0); }

void redraw_last_status() { draw_status(g_status.last_status_page); }

void status_init() {
    if (where_y() > g_console.status_row) local_write("\r\n\r\n");
    caller_window();
    // The cursor is put on the last caller row first; draw_status saves that position and returns
    // to it.
    local_gotoxy(1, g_console.status_row);
    draw_status(0);
}

void status_remove() {
    // The two status rows lie below the caller's window, so the full window is needed to clear
    // them.
    full_window();
    for (int row = g_console.status_row + 2; row > g_console.status_row; --row) {
        local_gotoxy(1, row);
        local_clear_eol();
    }
    local_gotoxy(1, g_console.status_row);
    if (g_console.enabled) console_flush();
}

void local_text(std::string_view text) { local_write(text); }
void local_char(char c) { local_write(std::string_view(&c, 1)); }
void local_space() { local_write(" "); }

void pad_to_column(int column) {
    int x = where_x();
    if (x > column) {
        local_gotoxy(column, where_y());
        return;
    }
    // The test also protects the conversion: a negative difference would turn into a huge unsigned
    // length.
    if (x < column) put(std::string(static_cast<std::size_t>(column - x), ' '));
}
