// SPDX-License-Identifier: MIT
#include "program/reactions.h"

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/user_record.h"
#include "bbs/services/caller_log.h"
#include "bbs/services/macro_values.h"
#include "bbs/services/time_limits.h"
#include "bbs/services/xlat.h"
#include "comm/serial_port.h"
#include "core/waits.h"
#include "display/cancelled_output.h"
#include "display/display_reactions.h"
#include "display/macro_values.h"
#include "display/more_prompt.h"
#include "fatal/fatal_reactions.h"
#include "fatal/trace_file.h"
#include "fileareas/file_area_check.h"
#include "input/command_words.h"
#include "input/input_errors.h"
#include "input/key_input.h"
#include "input/line_input.h"
#include "input/prompt_answer.h"
#include "screen/local_screen.h"
#include "sysop/node_status.h"
#include "sysop/status_line.h"
#include "sysop/sysop_keys.h"

// Who answers what, by name; each answer is declared in the header beside it.
void install_fatal_reactions() {
    set_fatal_reactions({
        .caller_log = log_message,               // bbs/services/caller_log.h
        .caller_log_plain = log_plain_message,   // bbs/services/caller_log.h
        .board_node = board_node_text,           // bbs/records/pcboard_dat.h
    });
}

void install_reactions() {
    install_fatal_reactions();
    // The wait loop's services: the serial line's step after every wake-up;
    // before every block the sysop's screen catches up on what was written
    // (while output streams it is painted only now and then).
    wait_add_service({.after_wake = com_wait_service});          // comm/serial_port.h
    wait_add_service({.before_block = console_flush});           // screen/local_screen.h
    com_on_cancel(output_cancelled);                             // display/cancelled_output.h
    com_on_cancel(command_line_cancelled);                       // display/cancelled_output.h
    set_macro_reactions({.caller_value = caller_macro_value});   // bbs/services/macro_values.h
    set_prompt_reactions({
        .read_answer = read_command_line,          // input/line_input.h
        .translate_answer = xlat,                  // bbs/services/xlat.h
        .take_word = take_next_command_word,       // input/command_words.h
        .put_back_word = unget_command_word,       // input/command_words.h
        .save_answer = save_prompt_answer,         // input/prompt_answer.h
        .restore_answer = restore_prompt_answer,   // input/prompt_answer.h
        .count_input_error = count_input_error,    // input/input_errors.h
        .time_check = check_time_exceeded,         // bbs/services/time_limits.h
        .show_time = show_time_left,               // bbs/services/time_limits.h
        .caller = caller_paging,                   // bbs/records/user_record.h
    });
    set_display_reactions({
        .function_key = sysop_key_during_output,   // sysop/sysop_keys.h
        .sent_traced = trace_write,                // fatal/trace_file.h
        .sent_printed = printer_line,              // bbs/services/caller_log.h
        .file_shown = draw_normal_status,          // sysop/status_line.h
        .file_refused = log_file_refused,          // bbs/services/caller_log.h
        .disp_allowed = disp_file_check,           // fileareas/file_area_check.h: against the download security file
    });
    set_input_reactions({
        .caller_log = log_message,                        // bbs/services/caller_log.h
        .time_check = check_time_exceeded,                // bbs/services/time_limits.h
        .status_line = draw_normal_status,                // sysop/status_line.h
        .status_line_moved = redraw_last_status,          // sysop/status_line.h
        .sysop_key = read_sysop_key,                      // sysop/sysop_keys.h
        .disconnect_warning = check_disconnect_warning,   // bbs/services/time_limits.h
        .chat_request = poll_chat_request,                // sysop/node_status.h
    });
}
