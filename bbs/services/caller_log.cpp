// SPDX-License-Identifier: MIT
#include "bbs/services/caller_log.h"

#include <string>

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_sys.h"
#include "core/text_utils.h"
#include "display/macros.h"
#include "display/output.h"
#include "platform/env.h"
#include "platform/files.h"

namespace {

constexpr int caller_log_width = 62;

// What the printer service answered: the characters taken, or all of them.
bool print_all(std::string_view text) {
    auto device = env_get("PRNDEV");
    if (!device || device->empty()) return false;
    int fd = files_open_append(*device);
    if (fd < 0) fd = files_create(*device);
    if (fd < 0) return false;
    std::int32_t wrote = files_write(fd, text.data(), static_cast<std::uint32_t>(text.size()));
    files_close(fd);
    return wrote == static_cast<std::int32_t>(text.size());
}

// A line made: to the printer and the caller log.
void write_log_line(const std::string& line) {
    if (pcbsys_flag(pcbsys_field::printer)) printer_line(line + "\r\n");
    if (g_pcbdat.caller_log_path.empty()) return;
    // The whole line in one write: another node's line goes before or after
    // it, never into it. A log not made yet (every node's CALLERn at first)
    // is created; one that cannot be opened is skipped without a word.
    std::string record = pad_right(line, caller_log_width) + "\r\n";
    (void)files_append(g_pcbdat.caller_log_path, record.data(), static_cast<std::uint32_t>(record.size()));
}

std::string expanded(std::string_view text) {
    std::string line = cut_text(text, 255);
    expand_macros(line);
    return line;
}

}   // namespace

void log_message(std::string_view text, bool show) {
    std::string message = cut_text(text, 128);
    if (show) display_line("$WHITE$" + message);
    log_line("      " + message);
}

void log_file_refused(std::string_view why) { log_message(why, true); }

void log_plain_message(std::string_view text, bool show) {
    std::string message = caller_text(cut_text(text, 128));
    if (show) {
        display_text("$WHITE$");
        plain_line(message);
    }
    write_log_line("      " + message);
}

void log_line(std::string_view text) { write_log_line(expanded(text)); }

void log_event_line(std::string_view head, std::string_view caller, std::string_view event) {
    const std::string before = expanded(head);
    const std::string after = expanded(event);
    const std::size_t taken = before.size() + after.size();
    const auto width = static_cast<std::size_t>(caller_log_width);
    const std::size_t room = taken < width ? width - taken : 0;
    write_log_line(cut_text(before + caller_text(cut_text(caller, room)) + after, 255));
}

void printer_line(std::string_view text) {
    if (g_pcbdat.printer_port == 0) return;
    if (print_all(text)) return;
    // The printer timed out: it stays off for the rest of the run.
    set_pcbsys_flag(pcbsys_field::printer, false);
    set_printer_echo(false);
}
