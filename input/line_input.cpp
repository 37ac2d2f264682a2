// SPDX-License-Identifier: MIT
// Command lines: read, upper-cased, with the non-stop suffix.
#include <string>

#include "core/text_utils.h"
#include "display/output.h"
#include "input/line_editor.h"
#include "input/line_input.h"

void input_line(std::string& buffer, int max_length) {
    buffer.clear();
    edit_line(buffer, max_length, true, false);
}

void read_command_line(int erase_mode) {
    std::string& line = g_input.command_buffer;
    line.clear();
    input_line(line, command_buffer_capacity);
    upper_in_place(line);
    if (erase_mode > 0) erase_line(static_cast<int>(line.size()));
    else new_line();
    // Only the first " NS" (else the first ";NS") counts, and only at the end.
    std::size_t suffix = line.find(" NS");
    if (suffix == std::string::npos) suffix = line.find(";NS");
    if (suffix != std::string::npos && suffix + 3 == line.size()) {
        line.resize(suffix);
        paging_non_stop();
    }
}

void read_command() { read_command_line(0); }

void request_redraw() {
    forget_type_ahead();
    paging_abort();
}

void command_line_cancelled() { g_input.command_buffer.clear(); }
