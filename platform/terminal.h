// SPDX-License-Identifier: MIT
// The sysop's terminal: the local screen and keyboard of the BBS machine.
// The console above this seam keeps the screen as rows x 80 cells of CP437
// character and PC attribute; this layer only paints cells and reads keys.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

enum class terminal_mode : std::uint8_t {
    off,      // no terminal: nothing is drawn, the keyboard never has a key
    direct,   // full screen: the cell grid is painted (ncurses)
    stream,   // the BIOS way: text runs written in order, no screen control
};

struct terminal_cell {
    std::uint8_t ch = ' ';      // CP437
    std::uint8_t attr = 0x07;   // bits 0-3 foreground, 4-6 background, 7 blink
};

// Finds and opens the sysop's terminal in the wanted mode and returns the mode
// obtained. The terminal is standard output when that is a terminal; with
// caller_on_stdio (COMDEV=stdio) it is /dev/tty, and only when /dev/tty is a
// different device from standard input and output: the sysop's screen is never
// drawn on the caller's line. Opening again after terminal_close is allowed.
terminal_mode terminal_open(terminal_mode wanted, bool caller_on_stdio);
// Gives the terminal back as it was found (end of full screen, settings).
void terminal_close();
terminal_mode terminal_current_mode();
// Full screen only: the text (CP437, CR and LF as they are) is written on the
// plain terminal once terminal_close has given the screen back, so a report
// painted last is still there to read when the program has ended. Later
// calls add to it.
void terminal_note_after_close(std::string_view text);
// Screen rows and columns of the terminal (25 and 80 when unknown), as the
// kernel has them now.
int terminal_rows();
int terminal_columns();
// The descriptor key presses arrive on, for wait_watch; -1 without one.
int terminal_fd();

// Full screen: replaces row (1-based) of the grid; only cells that differ
// from what was painted before cost anything. Shown at terminal_show.
void terminal_paint_row(int row, std::span<const terminal_cell> cells);
// Puts the hardware cursor at column, row (1-based; a row beyond the screen
// hides it) and brings everything painted onto the screen.
void terminal_show(int column, int row);
// Stream mode: CP437 text (CR, LF, BS taken as they are) written in order.
void terminal_stream(std::string_view text);
void terminal_beep();

// Keys as the PC BIOS gives them: an ordinary key is its CP437 byte, an
// extended key is 0 followed by its scan code (the two arrive together).
bool terminal_key_waiting();
std::uint8_t terminal_read_key();   // 255 when no key is waiting

// Hands the terminal to a child program (end of full screen, the terminal's
// own settings back) and takes it again afterwards. What was painted is lost
// meanwhile: after terminal_resume the caller paints every row again.
void terminal_suspend();
void terminal_resume();
// Runs the program (no arguments) on the terminal, between terminal_suspend
// and terminal_resume, and waits for it to end. The child gets Ctrl-C and
// Ctrl-\ back. The banner (CP437, CR and LF as they are) is written on the
// plain terminal first when leaving full screen hides what was painted.
// Returns the program's exit status, or -1 when it could not be started.
int terminal_run_program(std::string_view program, std::string_view banner);
