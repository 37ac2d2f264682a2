// SPDX-License-Identifier: MIT
#include "bbs/pcboard_dat.h"

#include <string_view>

#include "bbs/door_state.h"
#include "bbs/pcboard_records.h"
#include "bbs/pcboard_sys.h"
#include "core/memory.h"
#include "core/paths.h"
#include "core/readbas.h"
#include "core/text_utils.h"
#include "display/colour_codes.h"
#include "fatal/fatal_error.h"
#include "screen/local_screen.h"

namespace {

void read_saved(std::string& destination) {
    saved_string saved;
    getstr_saved(saved);
    destination = std::string(saved_text(saved));
}

// A raw line as stored, cut to capacity.
void read_text(std::string& destination, std::size_t capacity) { getline_raw(destination, capacity); }

// A text the caller may be shown (through a macro or the log-off line): past
// the end of a file cut short it reads as the end mark, which is no text.
void read_shown(std::string& destination) {
    read_saved(destination);
    if (destination == "\x1A") destination.clear();
}
void read_shown_text(std::string& destination, std::size_t capacity) {
    read_text(destination, capacity);
    if (destination == "\x1A") destination.clear();
}

void read_int(std::int16_t& destination) { getint(destination); }
void read_flag(bool& destination) { getflag(destination); }

// Skips from the next line up to (not including) line `to`.
void skip_to(int to) { skiplines(to - static_cast<int>(readbas.line)); }

void check_version() {
    std::string line;
    getline(line, 255);
    pcbdat.version_warning = line.size() < 22 || line[20] != '1' || line[21] != '4';
    if (pcbdat.version_warning) local_write("Warning: not tested with this version of PCBoard!\r\n");
    pcbdat.pcb_145 = line.size() >= 24 && line[23] >= '5';
}

// "COM2" gives 2, "NONE" (its 4th character E) gives 0.
int port_number(std::string_view line) {
    if (line.size() < 4 || line[3] == 'E') return 0;
    return line[3] - '0';
}

// One parameter of a colour the door and the caller's terminal both know:
// normal, bright, blink, a foreground or a background.
bool colour_parameter(std::string_view part) {
    if (part.empty() || part.size() > 2) return false;
    int value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value == 0 || value == 1 || value == 5 || (value >= 30 && value <= 37) || (value >= 40 && value <= 47);
}

bool colour_parameters(std::string_view text) {
    if (text.empty()) return false;
    for (std::size_t start = 0;;) {
        std::size_t end = text.find(';', start);
        if (!colour_parameter(text.substr(start, end == std::string_view::npos ? end : end - start))) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

// A colour line as stored, cut to capacity; past the end of the file (which
// reads as Ctrl-Z), blank or not a colour, the board's own.
void read_colour(std::string& destination, std::size_t capacity, std::string_view board_value) {
    getline_raw(destination, capacity);
    trim_left(destination);
    trim_right(destination);
    if (!colour_parameters(destination)) destination = std::string(board_value);
}

void set_default_colour_from_lines() {
    set_default_colour(pcbdat.colour_intensity, pcbdat.colour_number);
    pcbdat.default_colour = cut_text(colour.colour_table[0], 12);
    local_write("\x1b[" + pcbdat.default_colour + "m");
}

void read_lines() {
    read_shown(pcbdat.sysop_name);                          // 2
    skip_to(5);
    read_flag(pcbdat.local_graphics);                       // 5
    skip_to(29);
    read_saved(pcbdat.users_path);                          // 29
    read_saved(pcbdat.caller_log_path);                     // 30
    skip_to(33);
    read_saved(pcbdat.download_security_path);              // 33
    skip_to(41);
    read_saved(pcbdat.node_status_path);                    // 41
    skip_to(47);
    read_saved(pcbdat.logoff_file);                         // 47
    skip_to(52);
    skipline();                                             // 52, comment removed
    pcbdat.comm_port = port_number(readbas.scratch_line);
    skip_to(56);
    read_saved(pcbdat.off_hook_command);                    // 56
    read_flag(pcbdat.ignore_cts);                           // 57
    skip_to(61);
    read_flag(pcbdat.off_hook_after_call);                  // 61
    skip_to(71);
    read_flag(pcbdat.input_filter_off);                     // 71
    skip_to(78);
    read_flag(pcbdat.exit_after_logoff);                    // 78
    skip_to(81);
    read_flag(pcbdat.subscription_mode);                    // 81
    read_flag(pcbdat.accept_escape);                        // 82
    skip_to(89);
    read_int(pcbdat.keyboard_timeout_minutes);              // 89
    read_flag(pcbdat.multi_node);                           // 90
    read_shown(pcbdat.node_text);                           // 91
    skip_to(93);
    read_int(pcbdat.node_check_interval);                   // 93
    read_shown(pcbdat.board_name);                          // 94
    skip_to(96);
    read_shown_text(pcbdat.name_extension, 4);              // 96
    for (auto& macro : pcbdat.sysop_macros) read_shown(macro);   // 97..106
    skip_to(110);
    read_colour(pcbdat.colour_number, 10, board_colour_number);           // 110
    read_colour(pcbdat.colour_intensity, 4, board_colour_intensity);      // 111
    set_default_colour_from_lines();
    read_flag(pcbdat.event_active);                         // 112
    getline(pcbdat.event_time, 7);                          // 113, comment removed
    read_int(pcbdat.event_margin);                          // 114
    skip_to(116);
    read_flag(pcbdat.event_no_cut);                         // 116
    skip_to(119);
    read_int(pcbdat.printer_port);                          // 119
    skip_to(151);
    if (pcbdat.pcb_145) skiplines(30);                      // 151..180: nothing of them is used
}

}  // namespace

void read_pcboard_dat() {
    std::string name = path_join(door.pcb_dir, "PCBOARD.DAT");
    openfile(name);
    if (!readbas.ok) open_failed(108, name);
    check_version();
    read_lines();
    closefile();
    pcbdat.area_count = 0;
    if (pcbdat.multi_node) pcbdat.caller_log_path += pcbdat.node_text;
    pcbdat.strip_high_bit = pcbsys_char(pcbsys_field::graphics) == '7';
    pcbdat.loaded = true;
}

void take_board_settings(const board_settings& settings) {
    pcbdat.caller_log_path = settings.caller_log_path;
    pcbdat.node_status_path = settings.node_status_path;
    pcbdat.keyboard_timeout_minutes = settings.keyboard_timeout_minutes;
    pcbdat.multi_node = settings.multi_node;
    pcbdat.node_check_interval = settings.node_check_interval;
    pcbdat.event_active = false;
    // (Built, not assigned from literals: GCC 12's -O3 -Wrestrict misreads that.)
    pcbdat.colour_number = std::string(board_colour_number);
    pcbdat.colour_intensity = std::string(board_colour_intensity);
    set_default_colour(pcbdat.colour_intensity, pcbdat.colour_number);
    pcbdat.default_colour = cut_text(colour.colour_table[0], 12);
    pcbdat.area_count = 0;
    // The network form: node 3 writes to the caller log's name with 3 appended.
    if (pcbdat.multi_node && !pcbdat.caller_log_path.empty()) pcbdat.caller_log_path += pcbdat.node_text;
    pcbdat.loaded = true;
}
