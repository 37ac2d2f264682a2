/*
 * Acts on a file-layer report by its kind: a shown line is logged and control goes back to the
 * layer, while the other two kinds end the program.
 */
#include "fatal/file_reports.h"

#include "bbs/caller_log.h"
#include "core/file_layer.h"
#include "core/text_utils.h"
#include "display/message_params.h"
#include "fatal/fatal_error.h"
#include "platform/fault_writer.h"

namespace {

// Sets only the values the report carries; a parameter it lacks keeps its earlier content.
void take_values(const file_report& report) {
    if (report.name) set_message_text(3, *report.name);
    if (report.file) set_message_text(4, *report.file);
    if (report.word5) set_message_word(5, *report.word5);
    if (report.word6) set_message_word(6, *report.word6);
    if (report.long7) set_message_long(*report.long7);
}

void fatal_file_report(const file_report& report) {
    switch (report.kind) {
    case file_report_kind::shown:
        log_message(report.text, true);
        return;
    case file_report_kind::runtime_error:
        fatal_error(runtime_error_text(report.runtime_code, code_offset(report.place)));
    case file_report_kind::failure:
        // Must come before report_error, because the text's parameters are expanded on that road.
        take_values(report);
        report_error(report.text);
    }
}

}  // namespace

void file_reports_install() { set_report_sink(fatal_file_report); }
