// SPDX-License-Identifier: MIT
// The prompt-answer translator: the caller's first word through a table file
// of "level answer translation" lines (a level the caller's security reaches).
#pragma once
#include <string_view>

// Takes the caller's first word from command_buffer, translates it through
// the table file (table name plus language, or the table name) and puts it
// back in front of command_buffer. A translation "DISP-<file> rest" shows the
// file and leaves "rest".
void xlat(std::string_view table_name);
