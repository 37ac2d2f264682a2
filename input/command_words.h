// SPDX-License-Identifier: MIT
// Taking a command line apart word by word.
#pragma once
#include <string>

#include "input/line_input.h"

// Takes the first word (ended by a control/space, ';' or ',') off `text`.
void split_word(std::string& word, std::string& text);
void next_command_word();    // the first word of command_buffer into command_word
void unget_command_word();   // command_word back in front of command_buffer
// next_command_word, and the word it took: the More prompt's way to an answer.
std::string take_next_command_word();
