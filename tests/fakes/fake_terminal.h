// SPDX-License-Identifier: MIT
// The sysop's terminal in unit tests: scripted local keys, painted cells and
// streamed text recorded for the test to read.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

// Back to start: a 25-row direct terminal, no keys; registers the keyboard
// with the fake wait so a wait returns at once while a key is waiting.
void fake_terminal_reset();
// What terminal_open will give (off: no terminal at all) and its rows.
void fake_terminal_set(terminal_mode mode, int rows);
// The open terminal is made that size, as a sysop resizing the window.
void fake_terminal_resize(int columns, int rows);
// Keys in PC BIOS form, appended: fake_terminal_keys({0, 72}) is Up.
void fake_terminal_keys(std::initializer_list<std::uint8_t> keys);
void fake_terminal_keys(std::string_view keys);
inline void fake_terminal_extended(std::uint8_t scan) { fake_terminal_keys({0, scan}); }
bool fake_terminal_has_key();
std::size_t fake_terminal_keys_left();

struct fake_terminal_record {
    int opens = 0;
    int paints = 0;   // terminal_show calls
    int suspends = 0;
    int resumes = 0;
    int beeps = 0;
    std::string streamed;           // terminal_stream text
    bool caller_on_stdio = false;   // as terminal_open was asked
    std::string note_after_close;   // the note of the last terminal_close in full screen
};
const fake_terminal_record& fake_terminal();

// What the terminal shows: the cells painted since terminal_open (row and
// column 1-based; a blank outside). A suspend and resume leave it covered in
// what the "child" wrote, so only a repaint brings the picture back.
terminal_cell fake_terminal_cell(int x, int y);
std::string fake_terminal_row(int y);   // 80 characters

struct fake_terminal_run {
    int count = 0;
    std::string program;             // the last program run
    std::string banner;              // and the banner it was given
    int status = 0;                  // what the run returns (-1: could not be started)
    std::function<void()> during;    // runs while the "program" runs (suspended terminal)
    bool suspended_during = false;   // the terminal was suspended when it ran
};
fake_terminal_run& fake_terminal_runs();
