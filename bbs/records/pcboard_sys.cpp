// SPDX-License-Identifier: MIT
#include "bbs/records/pcboard_sys.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "bbs/records/pcboard_records.h"
#include "bbs/records/record_fields.h"
#include "bbs/records/user_record.h"
#include "bbs/state/door_state.h"
#include "core/call.h"
#include "core/file_layer.h"
#include "core/record_io.h"
#include "core/text_utils.h"
#include "display/colour_codes.h"
#include "display/message_params.h"
#include "fatal/fatal_error.h"
#include "fatal/sysop_lines.h"

namespace {

bool logged_in() {
    const auto name_start = static_cast<std::uint8_t>(pcbsys_char(pcbsys_field::full_name));
    // The record number as some hosts leave it when nobody is logged in:
    // blanks, or the text "-1".
    const std::string number = pcbsys_raw(pcbsys_field::user_number);
    if (name_start <= ' ') return false;
    if (number == "  " || number == "-1") return false;
    return true;
}

}   // namespace

void read_pcboard_sys() {
    std::int16_t handle = open_checked(g_door.pcbsys_path, 0, 9990);
    std::vector<std::uint8_t> record(pcbsys_record_size, 0);
    int got = dos_read(handle, record.data(), pcbsys_record_size);
    // Everything beyond the first 144 bytes stays in the file, and the
    // write-back copies it from there as it is, whatever its size.
    set_pcbsys_read(std::move(record), static_cast<std::uint16_t>(std::max(got, 0)));
    dos_close(handle);
    hand_down_pcbsys_flags();
}

void load_pcboard_sys() {
    read_pcboard_sys();
    if (!logged_in()) {
        // $DOOR.BAT is PCBoard's; a drop file from another host leaves nothing to delete.
        bool pcboard = g_door.hand_over_kind == hand_over::pcboard;
        if (pcboard && (g_call.exit_reason == '-' || g_call.exit_reason == 'N' || g_call.exit_reason == 'R'))
            dos_delete(g_door.door_bat_path);
        set_message_word(6, pcbsys_word(pcbsys_field::user_number));
        set_sysop_line(sysop_path(g_door.pcbsys_path) +
                       " names no caller logged in (the door runs while a caller is on, from the door's batch file)");
        report_error("Not Logged In or Invalid User Number in PCBOARD.SYS! U=$6W$");
    }
    set_local_connect(pcbsys_char(pcbsys_field::connect_speed) == 'L');
    set_connect_text(pcbsys_text(pcbsys_field::connect_speed));
    set_graphics_mode(pcbsys_char(pcbsys_field::graphics));
    set_ansi_enabled(g_pcb.graphics_mode == 'Y');
    set_first_name(pcbsys_text(pcbsys_field::first_name));
    set_language_ext(pcbsys_text(pcbsys_field::language));
}

void write_pcboard_sys() {
    // The conference comes from the caller's USERS record; another host's
    // PCBOARD.SYS has no record of ours behind it, and keeps its own bytes.
    if (g_door.hand_over_kind == hand_over::pcboard)
        set_pcbsys_int(pcbsys_field::conference, user_byte(user_field::last_conference));
    const auto kept = static_cast<std::ptrdiff_t>(std::min<std::size_t>(g_pcb.pcbsys_length, pcbsys_record_size));
    std::vector<std::uint8_t> bytes(g_pcb.pcbsys_record.begin(), g_pcb.pcbsys_record.begin() + kept);
    // One rename puts the new file in place: PCBoard (or a crash) never finds
    // half of one.
    if (!dos_replace_file_head(g_door.pcbsys_path, bytes, bytes.size())) open_failed(112, g_door.pcbsys_path);
}

void blank_pcboard_sys() {
    blank_pcbsys_bytes(9, 128);
    hand_down_pcbsys_flags();
    write_pcboard_sys();
}

bool line_speed_differs() { return pcbsys_text(pcbsys_field::port_speed) != pcbsys_text(pcbsys_field::connect_speed); }
