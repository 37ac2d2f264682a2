// The caller log and its printer copy.
#pragma once
#include <string_view>

// A white line to the caller (when show), and six spaces + text to the
// caller log. The text is cut to 128 characters.
void log_message(std::string_view text, bool show);
// One caller-log line: macros expanded, padded or cut to 62 characters, CR LF,
// appended in one write; the file is opened and closed for every line, so
// other nodes can append between two lines. Printed too when the printer is on.
void log_line(std::string_view text);
// The characters to the printer (PRNDEV); a printer that does not take them
// is switched off for the rest of the run.
void printer_line(std::string_view text);
