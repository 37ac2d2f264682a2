#pragma once
#include <string_view>
// Ends the program with PCBoard's files written back; never returns.
[[noreturn]] void door_exit();
// A white line to the caller (when show), and the text to the caller log.
void log_message(std::string_view text, bool show);
// One caller-log line: six spaces of indent are the caller's business.
void log_line(std::string_view text);
