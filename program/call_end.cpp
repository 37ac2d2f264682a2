// SPDX-License-Identifier: MIT
#include "program/call_end.h"

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_sys.h"
#include "bbs/records/user_record.h"
#include "bbs/services/log_off.h"
#include "bbs/state/door_state.h"
#include "comm/serial_port.h"
#include "core/call.h"
#include "fatal/trace_file.h"
#include "input/key_input.h"
#include "input/modem_hangup.h"
#include "platform/process.h"
#include "sysop/status_line.h"

void door_exit() {
    notice_hangup();
    bool door_ended_call = !g_door.local_mode && g_call.dropped;
    if (door_ended_call) {
        log_off();
        // A line the host handed over (-H, --stdio, --connect, a DOOR32.SYS
        // handle) stays the host's: it takes the caller back and decides
        // what follows, so nothing more is sent and nothing is hung up.
        if (!host_owns_line()) {
            drop_line(line_speed_differs());
            if (g_log_off_flags.event_ran || g_pcbdat.off_hook_after_call) modem_off_hook(g_pcbdat.off_hook_command);
        }
    }
    // Only what the host reads back: PCBoard's USERS record and PCBOARD.SYS,
    // or PCBOARD.SYS alone when another host handed it over; never a
    // DOOR32.SYS or DOOR.SYS.
    bool pcboard = g_door.hand_over_kind == hand_over::pcboard;
    bool writes_pcboard_sys = pcboard || g_door.hand_over_kind == hand_over::pcboard_sys;
    if (pcboard) save_user();
    if (g_door.local_mode) status_remove();
    else if (writes_pcboard_sys && door_ended_call) blank_pcboard_sys();
    else if (writes_pcboard_sys) write_pcboard_sys();
    com_close();
    trace_file_close();
    process_exit(0);
}
