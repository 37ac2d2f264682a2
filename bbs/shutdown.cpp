// SPDX-License-Identifier: MIT
#include "bbs/shutdown.h"

#include <string>

#include "bbs/door_state.h"
#include "bbs/events.h"
#include "bbs/pcboard_dat.h"
#include "bbs/pcboard_sys.h"
#include "bbs/time_limits.h"
#include "bbs/user_record.h"
#include "comm/serial_port.h"
#include "core/call.h"
#include "core/dates.h"
#include "display/colour_codes.h"
#include "display/display_files.h"
#include "display/message_params.h"
#include "display/output.h"
#include "fatal/fatal_error.h"
#include "input/key_input.h"
#include "input/line_input.h"
#include "platform/process.h"
#include "sysop/status_line.h"
#include "input/modem_hangup.h"

namespace {

const std::string log_stars(62, '*');

void book_minutes_today(std::int16_t logon, std::int16_t now) {
    std::string today = today_yymmdd();
    if (today != user_raw(user_field::date_last_on)) {
        set_user_text(user_field::date_last_on, today);
        set_user_int(user_field::minutes_today, 0);
    }
    set_user_text(user_field::time_last_on, pcbsys_raw(pcbsys_field::logon_time));
    // After midnight only the minutes of the new day count for it.
    if (now < logon) logon = 0;
    const int credit = pcbsys_int(pcbsys_field::credit_minutes);
    set_user_int(user_field::minutes_today,
                 static_cast<std::int16_t>(user_int(user_field::minutes_today) + (now - logon + 1) - credit));
}

}  // namespace

void door_exit() {
    notice_hangup();
    bool door_ended_call = !door.local_mode && call.dropped;
    if (door_ended_call) {
        log_off();
        // A line the host handed over (-H, --stdio, --connect, a DOOR32.SYS
        // handle) stays the host's: it takes the caller back and decides
        // what follows, so nothing more is sent and nothing is hung up.
        if (!host_owns_line()) {
            drop_line(line_speed_differs());
            if (shutdown_flags.event_ran || pcbdat.off_hook_after_call) modem_off_hook(pcbdat.off_hook_command);
        }
    }
    // Only what the host reads back: PCBoard's USERS record and PCBOARD.SYS,
    // or PCBOARD.SYS alone when another host handed it over; never a
    // DOOR32.SYS or DOOR.SYS.
    bool pcboard = door.hand_over_kind == hand_over::pcboard;
    bool writes_pcboard_sys = pcboard || door.hand_over_kind == hand_over::pcboard_sys;
    if (pcboard) save_user();
    if (door.local_mode) status_remove();
    else if (writes_pcboard_sys && door_ended_call) blank_pcboard_sys();
    else if (writes_pcboard_sys) write_pcboard_sys();
    com_close();
    trace_file_close();
    process_exit(0);
}

void log_off() {
    bool quick = !input.command_buffer.empty() && input.command_buffer[0] == 'Q';
    std::int16_t logon = logon_minute();
    auto now = static_cast<std::int16_t>(minutes_since_midnight());
    auto used = static_cast<std::int16_t>(now - logon + 1);
    if (now < logon) used = static_cast<std::int16_t>(used + 1440);
    book_minutes_today(logon, now);
    paging_log_off();      // no More prompt from here on
    if (!quick) display_file(pcbdat.logoff_file, 2);
    log_minutes_used(used);
    if (check_time_limits(false)) {
        log_message("Scheduled Event ran at @SYSTIME@", false);
        log_line(log_stars);
        start_event();
        shutdown_flags.event_ran = true;
    }
    // ENDPCB asks PCBoard to stop; another host has no such file.
    const char sysop_flag = pcbsys_char(pcbsys_field::sysop_flag);
    if (sysop_flag == 'X' && door.hand_over_kind == hand_over::pcboard) request_pcboard_end();
    if (pcbdat.exit_after_logoff && sysop_flag == ' ') set_pcbsys_char(pcbsys_field::sysop_flag, 'X');
    set_shutdown_done(true);
}

void log_minutes_used(std::int16_t used) {
    new_line();
    set_message_word(5, static_cast<std::uint16_t>(used));
    log_message("Minutes Used: $5W$", true);
    new_line();
    default_colour();
    std::string how = call.exit_reason == 'G' ? "Automatically" : "Abnormally";
    std::string head = "@SYSDATE@ (@SYSTIME@) ";
    if (pcbdat.multi_node) head += "($NODE$)";
    log_event_line(head + " ", door.user_name, " Off " + how);
    log_line(log_stars);
}

// Runs in the signal handler: flags only. The line reads as hung up at once,
// so no flush or throttle keeps waiting for a caller who has gone.
void door_on_hangup() {
    call_hangup_signal = 1;
    com_host_hangup();
}
