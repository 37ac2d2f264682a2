// SPDX-License-Identifier: MIT
#include "fatal/error_reports.h"

#include <string>

#include "core/file_layer.h"
#include "display/message_params.h"
#include "fatal/fatal_error.h"
#include "fatal/sysop_lines.h"
#include "platform/files.h"

// Shorter overloads fill in the file layer's current name and the last errno, then the
// three-argument form reports and ends the program.
void open_failed(std::uint16_t code) { open_failed(code, g_file_layer.dos_name); }

void open_failed(std::uint16_t code, std::string_view name) { open_failed(code, name, files_last_errno()); }

void open_failed(std::uint16_t code, std::string_view name, int reason) {
    set_sysop_line(sysop_file_text("cannot open", name, reason, file_hint("open", name, reason, code)));
    // Slots 3 and 5 must be filled before report_error, which expands them and never returns: code
    // 108 shows as "[108]".
    set_message_text(3, name);
    set_message_word(5, code);
    report_error("[$5W$] Can't open: $3$");
}
