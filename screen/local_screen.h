// SPDX-License-Identifier: MIT
// The local console: the sysop's view of the call. All local text goes
// through local_write, whose ANSI interpreter turns the colour and cursor
// sequences meant for an ANSI caller into colours and positions on the local
// screen (video memory, screen/video_memory.h).
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

struct console_state {
    bool enabled = false;             // a terminal shows the local screen
    bool keep_cells = true;           // video memory is drawn into; without a console only the cursor moves
    bool direct_video = true;         // full screen; false: the BIOS way, a plain stream
    std::uint8_t status_row = 23;     // last row of the caller window
    bool monochrome = false;          // a mode-7 screen: coloured backgrounds become reverse video
    std::uint8_t saved_attr = 0x07;   // save_attr / restore_attr
    bool cursor_placed = false;       // an ANSI sequence placed the cursor (the More prompt reads it)
    bool cursor_parked = false;       // park_cursor hid the cursor until the next write or move
    bool cleared_to_home = false;     // the last sequence was ESC [J: the cursor was left at home

    // The ANSI interpreter.
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    std::array<std::uint8_t, 10> ansi_params{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    std::uint16_t param_count = 0;
    std::uint8_t current_value = 0;
    bool value_started = false;
    bool in_sequence = false;   // a sequence began in an earlier write
    std::uint8_t saved_x = 1;   // ESC [s
    std::uint8_t saved_y = 1;
    // Colour sequences met before, whole within one write, and what they
    // set. One that applies the reset "0" sets the same colours whatever
    // came before it, so its bytes alone give them: a coloured screen sends
    // the same few again and again.
    struct colour_memo {
        std::array<char, 16> bytes{};   // from after "ESC [" up to and with the "m"
        std::uint8_t size = 0;
        std::uint8_t foreground = 0;
        std::uint8_t background = 0;
        std::uint8_t attr = 0;
    };
    std::array<colour_memo, 32> colour_memos{};

    // Painting: at most one paint per paint_interval_ms while text streams.
    bool paint_pending = false;
    std::uint32_t last_paint_ms = 0;
    bool painted_once = false;
    bool too_small = false;      // the terminal is smaller than 80 x 25: a notice shows on row 1
    bool size_changed = false;   // the status rows moved; the status line is due again
};

inline constexpr std::uint32_t paint_interval_ms = 25;

inline console_state g_console;
void console_reset();   // a 25-row screen, full window, console off
// What drew since then placed the cursor where it is (a prompt, a plain
// line): the More prompt has no ANSI cursor to put back.
inline void forget_placed_cursor() { g_console.cursor_placed = false; }
// The cursor shows where it is again (a write or a move ends park_cursor).
inline void unpark_cursor() { g_console.cursor_parked = false; }

// Once at start: direct video or BIOS output (PCB containing "/BIO" or OVCRT
// set), the terminal, the screen rows (status_row = rows - 2 in direct video,
// 23 otherwise), the full window. caller_on_stdio: the command line put the
// caller on standard input and output (as COMDEV=stdio does).
void console_init(bool caller_on_stdio = false);
// Gives the terminal back (end of run, fatal exit).
void console_close();

// The console's output file: everything written locally passes through here.
void local_write(std::string_view text);
// local_write("\r\n"), the end of every line shown: without a console only
// the cursor moves, in a few steps.
void local_line_end();
// Text for the sysop's eyes only (file-layer reports, beeps, early trace
// lines, the usage text, a failure at start): on the console when one is
// drawn, painted at once; without one, on standard error for the host's log.
// Never on the caller's line.
void local_report(std::string_view text);
// A report that must outlive the screen: in full screen it is written again
// on the plain terminal once the console is closed (the program's end),
// after any kept before it.
void local_keep_after_close(std::string_view text);
// The interpreter itself; its state lives across calls, so a sequence split
// between two writes is still understood.
void ansi_filter(std::string_view text);
// Paints what changed since the last paint, now. In full screen the screen
// follows the terminal's size first: the status rows are its last two.
void console_flush();
// Follows the terminal's size now. True when the status rows moved since the
// last call: the status line is then due again.
bool console_follow_terminal();

void caller_window();   // rows 1..status_row
void full_window();     // rows 1..status_row + 2
// Window-relative; values below 1 become 1, a target beyond the window
// leaves the cursor where it is.
void local_gotoxy(int x, int y);
void ansi_gotoxy(int x, int y);   // local_gotoxy and cursor_placed
int where_x();
int where_y();
// Clears the caller window of the local screen only.
void local_clear();
void clear_window();   // the current window
void local_clear_eol();

void colour_normal();    // white on black
void colour_reverse();   // black on light grey
void colour_blink();     // blinking black on light grey
void save_attr();
void restore_attr();
std::uint8_t text_attr();
void set_text_attr(std::uint8_t attr);
// The hardware cursor below the last screen row, where it is hidden.
void park_cursor();
