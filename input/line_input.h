// Line input and command words.
#pragma once
#include <cstdint>
#include <string>

struct input_state {
    std::string command_buffer;     // at most 255: the line last read, upper-cased
    std::string command_word;       // the word last taken from it
    std::int32_t command_number = 0;
};

inline input_state input;
inline void input_reset() { input = {}; }

void read_command();        // one line from the caller or sysop into command_buffer
void next_command_word();   // the first word of command_buffer into command_word
