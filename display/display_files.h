// SPDX-License-Identifier: MIT
// Display files: the caller's variant of a screen file, shown with paging;
// help files with topics; the prompt-answer translator.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// How display_file treats the lines of a file.
inline constexpr int display_mode_ordinary = 1;   // a line end after each line
inline constexpr int display_mode_logoff = 2;     // leading ";" blanked, lines through display_text
inline constexpr int display_mode_help = 4;       // topics and subtopics

// Shows the variant of the display file `name` (base name, up to 50
// characters, with or without a directory) that suits the caller: ANSI ("G"),
// language and security-level variants. Nothing happens for an empty name,
// when output is already stopped, or when no variant exists.
void display_file(std::string_view name, int mode);
// The path of the caller's variant of the display file `name`, as
// display_file would choose it; "" when no variant exists.
std::string display_file_variant(std::string_view name);
// The display file of that name in its ordinary mode, the caller's variant of
// it; a missing file shows nothing.
void show_display_file(std::string_view name);
// The help file of that name; a topic typed after the request (left in
// command_buffer) is looked up first.
void show_help_file(std::string_view name);
// Shows the file when it exists and the file-area check allows it; otherwise
// "Rejected DISP request: " and the name, shown and logged.
void disp_request(std::string_view file_name);
