// SPDX-License-Identifier: MIT
// The trace file: while it is open every output to the caller and every
// file-layer report is copied into it.
#pragma once
#include <string_view>

#include "core/text_file.h"

struct trace_file_state {
    text_file trace_file;    // bound to g_door.trace_file_name
    bool trace_on = false;   // the trace file is open
};
inline trace_file_state g_trace;
// Closes a trace file left open (without a report) and forgets it.
void trace_file_reset();

// Opens g_door.trace_file_name for appending; trace_on and trace_enabled tell
// whether it opened, and the file layer's trace_output goes to it.
void trace_file_open();
// Closes it and gives trace_output back to the standard output.
void trace_file_close();
bool trace_is_on();
// The text as it stands (no line end) to the trace file; nothing while it is
// closed. Written through at once, so a crash loses none of it. A disk that
// takes less is run-time error 101, with the trace already closed.
void trace_write(std::string_view text);
