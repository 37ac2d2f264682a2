// SPDX-License-Identifier: MIT
#include "bbs/services/log_off.h"

#include <string>

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_sys.h"
#include "bbs/records/user_record.h"
#include "bbs/services/events.h"
#include "bbs/services/time_limits.h"
#include "bbs/state/door_state.h"
#include "core/call.h"
#include "core/dates.h"
#include "core/field_texts.h"
#include "display/colour_codes.h"
#include "display/display_files.h"
#include "display/message_params.h"
#include "display/output.h"
#include "input/key_input.h"
#include "input/line_input.h"

namespace {

// Closes the accounts of a call and tells PCBoard how it ended. log_off takes the logon minute and
// the current minute once, so the USERS record and the caller log are worked out from the same two
// times. The minutes are booked first, then come the log-off screen and the log lines, and after
// them the check for a due event. What must outlast the call goes out through the record fields,
// g_log_off_flags and the files of events.cpp.
const std::string log_stars(62, '*');

void book_minutes_today(std::int16_t logon, std::int16_t now) {
    std::string today = today_yymmdd();
    // A new date clears the count before this call's minutes are added below; on the same date the
    // calls add up.
    if (today != user_raw(user_field::date_last_on)) {
        set_user_text(user_field::date_last_on, today);
        set_user_int(user_field::minutes_today, 0);
    }
    set_user_text(user_field::time_last_on, pcbsys_raw(pcbsys_field::logon_time));
    // After midnight only the minutes of the new day count for it.
    if (now < logon) logon = 0;
    const int credit = pcbsys_int(pcbsys_field::credit_minutes);
    // Both end minutes count. Logon at 1430 and now 10 books 10 - 0 + 1 = 11 minutes, less the
    // credit.
    set_user_int(user_field::minutes_today,
                 static_cast<std::int16_t>(user_int(user_field::minutes_today) + (now - logon + 1) - credit));
}

}   // namespace

void log_off() {
    bool quick = !g_input.command_buffer.empty() && g_input.command_buffer[0] == 'Q';
    std::int16_t logon = logon_minute();
    auto now = static_cast<std::int16_t>(minutes_since_midnight());
    auto used = static_cast<std::int16_t>(now - logon + 1);
    // Unlike the day's booking, the logged figure covers the whole call: from 1430 to 10 gives
    // -1419, and + 1440 makes 21.
    if (now < logon) used = static_cast<std::int16_t>(used + 1440);
    book_minutes_today(logon, now);
    paging_log_off();   // no More prompt from here on
    if (!quick) display_file(g_pcbdat.logoff_file, 2);
    log_minutes_used(used);
    if (check_time_limits(false)) {
        log_message("Scheduled Event ran at @SYSTIME@", false);
        log_line(log_stars);
        start_event();
        g_log_off_flags.event_ran = true;
    }
    // ENDPCB asks PCBoard to stop; another host has no such file.
    const char sysop_flag = pcbsys_char(pcbsys_field::sysop_flag);
    if (sysop_flag == 'X' && g_door.hand_over_kind == hand_over::pcboard) request_pcboard_end();
    // The test for ENDPCB used the flag as it was read before, so an X set here does not create
    // that file in this log-off.
    if (g_pcbdat.exit_after_logoff && sysop_flag == ' ') set_pcbsys_char(pcbsys_field::sysop_flag, 'X');
    set_shutdown_done(true);
}

void log_minutes_used(std::int16_t used) {
    new_line();
    set_message_word(5, static_cast<std::uint16_t>(used));
    log_message("Minutes Used: $5W$", true);
    new_line();
    default_colour();
    std::string how = g_call.exit_reason == 'G' ? "Automatically" : "Abnormally";
    std::string head = "@SYSDATE@ (@SYSTIME@) ";
    if (g_pcbdat.multi_node) head += "($NODE$)";
    log_event_line(head + " ", g_door.user_name, " Off " + how);
    log_line(log_stars);
}
