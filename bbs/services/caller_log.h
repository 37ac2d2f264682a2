// SPDX-License-Identifier: MIT
// The caller log and its printer copy.
#pragma once
#include <string_view>

// A white line to the caller (when show), and six spaces + text to the
// caller log. The text is cut to 128 characters.
void log_message(std::string_view text, bool show);
// The same for a text that is to go out as it stands (a report already
// made, or a caller's text): no macro in it is expanded, none of its @X
// codes acts, and each control code in it becomes control_stand_in.
void log_plain_message(std::string_view text, bool show);
// A display file that could not be shown: why, to caller and log.
void log_file_refused(std::string_view why);
// One caller-log line: macros expanded, padded or cut to 62 characters, CR LF,
// appended in one write; the file is opened and closed for every line, so
// other nodes can append between two lines. Printed too when the printer is on.
void log_line(std::string_view text);
// A line of the door's head (macros expanded), a caller's text as it stands
// and the door's event text (macros expanded): when the line is longer than
// 62 characters the caller's text is cut, so the event is always there.
void log_event_line(std::string_view head, std::string_view caller, std::string_view event);
// The characters to the printer (PRNDEV); a printer that does not take them
// is switched off for the rest of the run.
void printer_line(std::string_view text);
