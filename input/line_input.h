// Line input and command words.
#pragma once
#include <cstdint>
#include <string>

struct input_state {
    std::string command_buffer;     // at most 255: the line last read, upper-cased
    std::string command_word;       // the word last taken from it (words are at most 128)
    std::int32_t command_number = 0;    // the digits of command_word; 0 without digits
};

inline input_state input;
inline void input_reset() { input = {}; }

inline constexpr int command_buffer_capacity = 255;
inline constexpr int command_word_capacity = 128;

// Reads one line into `buffer` (which may already hold text) until CR, at
// most max_length characters. Without echo every character shows as '.'.
// With auto_enter the line ends by itself once it is full. On carrier loss
// the buffer is the single character key_lost (227).
void edit_line(std::string& buffer, int max_length, bool echo, bool auto_enter);
// edit_line into an emptied buffer, with echo and without auto-enter.
void input_line(std::string& buffer, int max_length);
// One line into command_buffer, upper-cased. erase_mode > 0 blanks the prompt
// line afterwards instead of ending it. A trailing " NS" or ";NS" is cut off
// and turns non-stop output on.
void read_command_line(int erase_mode);
void read_command();        // read_command_line(0)
// Takes the first word (ended by a control/space, ';' or ',') off `text`.
void split_word(std::string& word, std::string& text);
void next_command_word();   // the first word of command_buffer into command_word
void unget_command_word();  // command_word back in front of command_buffer
// After something wrote over the caller's prompt: the editor redraws it.
void request_redraw();
// Ctrl-K reached the line: the command line goes (a serial driver's cancel
// reaction, installed at start-up).
void command_line_cancelled();
