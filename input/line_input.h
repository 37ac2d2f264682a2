// SPDX-License-Identifier: MIT
// Line input: the command line and the line last read.
#pragma once
#include <cstdint>
#include <string>
#include <utility>

struct input_state {
    std::string command_buffer;        // at most 255: the line last read, upper-cased
    std::string command_word;          // the word last taken from it (words are at most 128)
    std::int32_t command_number = 0;   // the digits of command_word; 0 without digits
};

inline input_state g_input;
inline void input_reset() { g_input = {}; }

inline constexpr int command_buffer_capacity = 255;
inline constexpr int command_word_capacity = 128;

// The line last read is gone: the next word taken from it is none.
inline void forget_command_line() { g_input.command_buffer.clear(); }
// The line and the word taken from it, as they were saved (a prompt that
// asked something in between puts them back) or as a modem replied.
inline void set_command_line(std::string line, std::string word) {
    g_input.command_buffer = std::move(line);
    g_input.command_word = std::move(word);
}
// The word taken last, replaced (the answer tables translate it).
inline void set_command_word(std::string word) { g_input.command_word = std::move(word); }

// edit_line into an emptied buffer, with echo and without auto-enter.
void input_line(std::string& buffer, int max_length);
// One line into command_buffer, upper-cased. erase_mode > 0 blanks the prompt
// line afterwards instead of ending it. A trailing " NS" or ";NS" is cut off
// and turns non-stop output on.
void read_command_line(int erase_mode);
void read_command();   // read_command_line(0)
// After something wrote over the caller's prompt: the editor redraws it.
void request_redraw();
// Ctrl-K reached the line: the command line goes (a serial driver's cancel
// reaction, installed at start-up).
void command_line_cancelled();
