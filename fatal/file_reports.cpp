#include "fatal/file_reports.h"

#include "bbs/caller_log.h"
#include "core/file_layer.h"
#include "core/text_utils.h"
#include "display/message_params.h"
#include "fatal/fatal_error.h"
#include "platform/fault_writer.h"

namespace {

void take_values(const file_report& report) {
    if (report.name) message_params.param3_text = cut_text(*report.name, param_text_capacity);
    if (report.file) message_params.param4_text = cut_text(*report.file, param_text_capacity);
    if (report.word5) message_params.param5_word = *report.word5;
    if (report.word6) message_params.param6_word = *report.word6;
    if (report.long7) message_params.param7_long = *report.long7;
}

void fatal_file_report(const file_report& report) {
    switch (report.kind) {
    case file_report_kind::shown:
        log_message(report.text, true);
        return;
    case file_report_kind::runtime_error:
        fatal_error(runtime_error_text(report.runtime_code, code_offset(report.place)));
    case file_report_kind::failure:
        take_values(report);
        report_error(report.text);
    }
}

}  // namespace

void file_reports_install() { set_report_sink(fatal_file_report); }
