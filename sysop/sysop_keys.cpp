// SPDX-License-Identifier: MIT
#include "sysop/sysop_keys.h"

#include <cstdint>
#include <string>

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys.h"
#include "bbs/records/user_record.h"
#include "bbs/services/caller_log.h"
#include "bbs/services/time_limits.h"
#include "core/call.h"
#include "core/file_layer.h"
#include "core/memory.h"
#include "core/text_utils.h"
#include "display/colour_codes.h"
#include "display/display_files.h"
#include "display/more_prompt.h"
#include "display/output.h"
#include "fatal/fatal_error.h"
#include "input/input_errors.h"
#include "input/key_input.h"
#include "input/line_input.h"
#include "screen/local_keyboard.h"
#include "screen/local_screen.h"
#include "sysop/node_status.h"
#include "sysop/status_line.h"
#include "sysop/sysop_chat.h"
#include "sysop/sysop_shell.h"

namespace {

// Turns extended keys of the local keyboard into the sysop's actions. Both readers end in
// sysop_key, which flips a flag in the PCBOARD.SYS data, calls a helper or types a macro, and then
// redraws the status line. The key also selects the status page, so any key other than Home, PgUp
// and PgDn brings back page 0. Lock-out, the memory line and the input file prompt are public
// functions that sysop_key calls as well.
void switch_flag(record_field field) { set_pcbsys_flag(field, !pcbsys_flag(field)); }

// The sysop's next/exit flag: the key's letter, or blank when it already reads so.
void switch_sysop_flag(char letter) {
    const char flag = pcbsys_char(pcbsys_field::sysop_flag);
    // One character holds either letter, so the two exclude each other: with N set, Alt-N clears
    // it and Alt-X replaces it by X.
    set_pcbsys_char(pcbsys_field::sysop_flag, flag == letter ? ' ' : letter);
}

void automatic_disconnect() {
    log_message("Automatic Disconnect Completed!", false);
    // Shown before end_call, while there is still a call to show it in.
    show_display_file("ORVDUMP");
    end_call();
}

// The step shrinks near the end: with 5 minutes left a press takes 300 seconds, with 4 left it
// takes 60.
void take_time() { add_credit(minutes_left() < 5 ? -60 : -300); }

void switch_trace() {
    if (trace_is_on()) trace_file_close();
    else trace_file_open();
}

void switch_printer_echo() {
    // The flag is switched first and the new state tested after it. Switching the echo off again
    // does not bring ANSI or the graphics mode back.
    set_printer_echo(!g_output.printer_echo);
    if (g_output.printer_echo) {
        // The printer gets plain text, and so does the caller from now on.
        set_ansi_enabled(false);
        set_graphics_mode('N');
    }
}

void sysop_macro(std::uint8_t scan) {
    // Shift-F1 gives index 0. The range check in sysop_key keeps the index valid, so a call from
    // elsewhere needs the same check. The added return acts as Enter after the macro.
    std::string text = g_pcbdat.sysop_macros[static_cast<std::size_t>(scan - scan::shift_f1)] + "\r";
    type_ahead(text);
}

int status_page_after(std::uint8_t scan) {
    switch (scan) {
    case scan::home: return 1;
    case scan::page_up: return 2;
    case scan::page_down: return 3;
    default: return 0;
    }
}

}   // namespace

void read_sysop_key() { sysop_key(local_read_key()); }

void sysop_key_during_output() {
    if (g_key_input.sysop_keys_enabled) read_sysop_key();
}

void sysop_key(std::uint8_t scan) {
    count_input_error(0);
    switch (scan) {
    case scan::f2: lock_out(); break;
    case scan::f3: switch_flag(pcbsys_field::printer); break;
    case scan::f4: switch_flag(pcbsys_field::page_bell); break;
    case scan::f5: sysop_shell(); break;
    case scan::f7: switch_flag(pcbsys_field::caller_alarm); break;
    case scan::f8: automatic_disconnect(); break;
    case scan::f9: switch_flag(pcbsys_field::display); break;
    case scan::f10:
        sysop_chat();
        request_redraw();
        break;
    case scan::up: add_credit(300); break;
    case scan::down: take_time(); break;
    case scan::alt_b: memory_report(); break;
    case scan::alt_f: switch_trace(); break;
    case scan::alt_i: input_file_prompt(); break;
    case scan::alt_m:
        node_list();
        request_redraw();
        break;
    case scan::alt_n: switch_sysop_flag('N'); break;
    case scan::alt_p: switch_printer_echo(); break;
    case scan::alt_x: switch_sysop_flag('X'); break;
    default:
        if (scan >= scan::shift_f1 && scan <= scan::shift_f10) sysop_macro(scan);
        break;
    }
    // Runs after the action, so that a changed flag or time shows at once, and also for keys that
    // have no action.
    draw_status(status_page_after(scan));
}

void lock_out() {
    // On a local connection F2 leaves the security level as it is and the call running.
    if (g_call.local_connect) return;
    set_user_byte(user_field::security, 0);   // written back at shutdown
    log_message("Automatic Lock-Out completed!", true);
    end_call();
}

void memory_report() {
    // The stack position as the PC's stack pointer would show it: the low
    // 16 bits of where this frame stands. No code overlays here: their four
    // figures read 0. The heap is the system's memory, as the DOS blocks are.
    volatile char here = 0;
    // Only the low 16 bits are kept: an address ending in 1234 hex prints as 4660.
    auto stack_position = reinterpret_cast<std::uintptr_t>(&here) & 0xFFFF;
    std::uint32_t largest = dos_largest_block();
    std::string line = "[A" + std::to_string(largest) + "/B0/R0/T0/L0]" + std::to_string(stack_position) + "/" +
                       std::to_string(largest);
    local_write(line + "\r\n");
}

void input_file_prompt() {
    // The same key stops a running input file, without asking for a name.
    if (g_key_input.input_from_file) {
        close_input_file();
        return;
    }
    new_line();
    pause_prompt("Input from what file:", "(Enter)=none? ");
    std::string name = g_input.command_buffer;
    trim_right(name);
    trim_left(name);
    // An empty name or a file that does not exist opens nothing, and no message is given here.
    if (!name.empty() && dos_exists(name)) open_input_file(name);
    // The answer was typed into the command buffer, so it is dropped whether or not a file was
    // opened; otherwise the name could linger there as a command.
    forget_command_line();
}
