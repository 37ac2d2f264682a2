// SPDX-License-Identifier: MIT
#include "fatal/error_reports.h"

#include <string>

#include "bbs/caller_log.h"
#include "core/call.h"
#include "core/file_layer.h"
#include "core/text_utils.h"
#include "display/message_params.h"
#include "display/output.h"
#include "fatal/fatal_error.h"
#include "fatal/sysop_lines.h"
#include "platform/files.h"

void open_failed(std::uint16_t code) {
    open_failed(code, file_layer.dos_name);
}

void open_failed(std::uint16_t code, std::string_view name) { open_failed(code, name, files_last_errno()); }

void open_failed(std::uint16_t code, std::string_view name, int reason) {
    set_sysop_line(sysop_file_text("cannot open", name, reason, file_hint("open", name, reason, code)));
    set_message_text(3, name);
    set_message_word(5, code);
    report_error("[$5W$] Can't open: $3$");
}

void count_input_error(int limit) {
    std::int16_t& count = error_reports.input_error_count;
    if (limit <= 0) {
        count = 0;
        return;
    }
    if (count < INT16_MAX) ++count;
    if (count < limit) return;
    new_line();
    log_message("Excessive Input Errors!", true);
    end_call();
}
