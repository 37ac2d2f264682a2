// SPDX-License-Identifier: MIT
#include "fatal/file_reports.h"

#include <optional>
#include <string>

#include "core/file_layer.h"
#include "core/text_utils.h"
#include "display/message_params.h"
#include "fatal/fatal_error.h"
#include "fatal/fatal_reactions.h"
#include "fatal/sysop_lines.h"
#include "platform/fault_writer.h"
#include "platform/files.h"

namespace {

// Sets only the values the report carries; a parameter it lacks keeps its earlier content.
void take_values(const file_report& report) {
    if (report.name) set_message_text(3, *report.name);
    if (report.file) set_message_text(4, *report.file);
    if (report.word5) set_message_word(5, *report.word5);
    if (report.word6) set_message_word(6, *report.word6);
    if (report.long7) set_message_long(*report.long7);
}

// A count the wrappers show as 65535: the call itself failed.
constexpr std::uint16_t failed_call = 65535;

// The sysop's line for a failure: an open names the system's reason; a read
// or write that came back short names what it means.
void note_for_sysop(const file_report& report) {
    const int reason = files_last_errno();
    if (report.kind == file_report_kind::runtime_error) {
        if (!report.subject) return;
        std::string action = "cannot " + std::string(report.action);
        set_sysop_line(
            sysop_file_text(action, *report.subject, reason, file_hint(report.action, *report.subject, reason)));
        return;
    }
    if (report.name) {
        std::uint16_t code = report.word5.value_or(0);
        set_sysop_line(
            sysop_file_text("cannot open", *report.name, reason, file_hint("open", *report.name, reason, code)));
        return;
    }
    if (!report.file) return;
    const bool writing = report.text.starts_with("WRITE") || report.text.starts_with("ATTEMPTED WRITE");
    const bool beyond_end = report.text.starts_with("ATTEMPTED");
    const std::string action = writing ? "write" : "read";
    // A write that stopped, or a read whose call failed (shown as 65535
    // bytes read), has the system's reason; a read that came back short, or
    // a record past the end, means the file itself is not what it should be.
    if ((writing && !beyond_end) || (!beyond_end && report.word6 == failed_call)) {
        set_sysop_line(
            sysop_file_text("cannot " + action, *report.file, reason, file_hint(action, *report.file, reason)));
        return;
    }
    set_sysop_line(sysop_file_text("cannot " + action, *report.file, 0,
                                   "it is shorter than the door expects: damaged, or not the file it should be"));
}

void fatal_file_report(const file_report& report) {
    switch (report.kind) {
    case file_report_kind::shown: fatal_log(report.text); return;
    case file_report_kind::runtime_error:
        note_for_sysop(report);
        fatal_error(runtime_error_text(report.runtime_code, code_offset(report.place)));
    case file_report_kind::failure:
        note_for_sysop(report);
        take_values(report);
        report_error(report.text);
    }
}

}   // namespace

void file_reports_install() { set_report_sink(fatal_file_report); }
