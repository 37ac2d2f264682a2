// SPDX-License-Identifier: MIT
#include "bbs/records/pcboard_dat.h"

#include <string_view>

#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys.h"
#include "bbs/state/door_state.h"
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
void skip_to(int to) { skiplines(to - static_cast<int>(g_readbas.line)); }

void check_version() {
    std::string line;
    getline(line, 255);
    g_pcbdat.version_warning = line.size() < 22 || line[20] != '1' || line[21] != '4';
    if (g_pcbdat.version_warning) local_write("Warning: not tested with this version of PCBoard!\r\n");
    g_pcbdat.pcb_145 = line.size() >= 24 && line[23] >= '5';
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
    set_default_colour(g_pcbdat.colour_intensity, g_pcbdat.colour_number);
    g_pcbdat.default_colour = cut_text(g_colour.colour_table[0], 12);
    local_write("\x1b[" + g_pcbdat.default_colour + "m");
}

// How a line of PCBOARD.DAT is read into its field.
enum class dat_kind {
    saved,        // a saved string
    shown,        // a saved string the caller may be shown
    shown_text,   // a raw line the caller may be shown, cut to capacity
    line,         // a line with its comment removed, cut to capacity
    flag,
    number,
    port,      // the comm port line: "COM2" gives 2, "NONE" 0
    macros,    // the ten sysop macros, one a line from here
    colours,   // colour number and intensity, then the default colour set from them
};

struct dat_line {
    int line;
    dat_kind kind;
    std::string pcbdat_state::*text = nullptr;
    bool pcbdat_state::*flag = nullptr;
    std::int16_t pcbdat_state::*number = nullptr;
    std::size_t capacity = 0;
};

constexpr dat_line text_line(int line, dat_kind kind, std::string pcbdat_state::*text, std::size_t capacity = 0) {
    return {line, kind, text, nullptr, nullptr, capacity};
}
constexpr dat_line flag_line(int line, bool pcbdat_state::*flag) { return {line, dat_kind::flag, nullptr, flag}; }
constexpr dat_line number_line(int line, std::int16_t pcbdat_state::*number) {
    return {line, dat_kind::number, nullptr, nullptr, number};
}

// The lines the door uses, in file order; the ones between are skipped.
constexpr dat_line dat_lines[] = {
    text_line(2, dat_kind::shown, &pcbdat_state::sysop_name),
    flag_line(5, &pcbdat_state::local_graphics),
    text_line(29, dat_kind::saved, &pcbdat_state::users_path),
    text_line(30, dat_kind::saved, &pcbdat_state::caller_log_path),
    text_line(33, dat_kind::saved, &pcbdat_state::download_security_path),
    text_line(41, dat_kind::saved, &pcbdat_state::node_status_path),
    text_line(47, dat_kind::saved, &pcbdat_state::logoff_file),
    {52, dat_kind::port},
    text_line(56, dat_kind::saved, &pcbdat_state::off_hook_command),
    flag_line(57, &pcbdat_state::ignore_cts),
    flag_line(61, &pcbdat_state::off_hook_after_call),
    flag_line(71, &pcbdat_state::input_filter_off),
    flag_line(78, &pcbdat_state::exit_after_logoff),
    flag_line(81, &pcbdat_state::subscription_mode),
    flag_line(82, &pcbdat_state::accept_escape),
    number_line(89, &pcbdat_state::keyboard_timeout_minutes),
    flag_line(90, &pcbdat_state::multi_node),
    text_line(91, dat_kind::shown, &pcbdat_state::node_text),
    number_line(93, &pcbdat_state::node_check_interval),
    text_line(94, dat_kind::shown, &pcbdat_state::board_name),
    text_line(96, dat_kind::shown_text, &pcbdat_state::name_extension, 4),
    {97, dat_kind::macros},     // 97..106
    {110, dat_kind::colours},   // 110, 111
    flag_line(112, &pcbdat_state::event_active),
    text_line(113, dat_kind::line, &pcbdat_state::event_time, 7),
    number_line(114, &pcbdat_state::event_margin),
    flag_line(116, &pcbdat_state::event_no_cut),
    number_line(119, &pcbdat_state::printer_port),
};

void read_dat_line(const dat_line& entry) {
    switch (entry.kind) {
    case dat_kind::saved: read_saved(g_pcbdat.*entry.text); break;
    case dat_kind::shown: read_shown(g_pcbdat.*entry.text); break;
    case dat_kind::shown_text: read_shown_text(g_pcbdat.*entry.text, entry.capacity); break;
    case dat_kind::line: getline(g_pcbdat.*entry.text, entry.capacity); break;
    case dat_kind::flag: read_flag(g_pcbdat.*entry.flag); break;
    case dat_kind::number: read_int(g_pcbdat.*entry.number); break;
    case dat_kind::port:
        skipline();
        g_pcbdat.comm_port = port_number(g_readbas.scratch_line);
        break;
    case dat_kind::macros:
        for (auto& macro : g_pcbdat.sysop_macros) read_shown(macro);
        break;
    case dat_kind::colours:
        read_colour(g_pcbdat.colour_number, 10, board_colour_number);
        read_colour(g_pcbdat.colour_intensity, 4, board_colour_intensity);
        set_default_colour_from_lines();
        break;
    }
}

void read_lines() {
    for (const dat_line& entry : dat_lines) {
        skip_to(entry.line);
        read_dat_line(entry);
    }
    skip_to(151);
    if (g_pcbdat.pcb_145) skiplines(30);   // 151..180: nothing of them is used
}

}   // namespace

void read_pcboard_dat() {
    std::string name = path_join(g_door.pcb_dir, "PCBOARD.DAT");
    openfile(name);
    if (!g_readbas.ok) open_failed(108, name);
    check_version();
    read_lines();
    closefile();
    g_pcbdat.area_count = 0;
    if (g_pcbdat.multi_node) g_pcbdat.caller_log_path += g_pcbdat.node_text;
    g_pcbdat.strip_high_bit = pcbsys_char(pcbsys_field::graphics) == '7';
    g_pcbdat.loaded = true;
}

void take_board_settings(const board_settings& settings) {
    g_pcbdat.caller_log_path = settings.caller_log_path;
    g_pcbdat.node_status_path = settings.node_status_path;
    g_pcbdat.keyboard_timeout_minutes = settings.keyboard_timeout_minutes;
    g_pcbdat.multi_node = settings.multi_node;
    g_pcbdat.node_check_interval = settings.node_check_interval;
    g_pcbdat.event_active = false;
    // (Built, not assigned from literals: GCC 12's -O3 -Wrestrict misreads that.)
    g_pcbdat.colour_number = std::string(board_colour_number);
    g_pcbdat.colour_intensity = std::string(board_colour_intensity);
    set_default_colour(g_pcbdat.colour_intensity, g_pcbdat.colour_number);
    g_pcbdat.default_colour = cut_text(g_colour.colour_table[0], 12);
    g_pcbdat.area_count = 0;
    // The network form: node 3 writes to the caller log's name with 3 appended.
    if (g_pcbdat.multi_node && !g_pcbdat.caller_log_path.empty()) g_pcbdat.caller_log_path += g_pcbdat.node_text;
    g_pcbdat.loaded = true;
}

std::string board_node_text() { return g_pcbdat.node_text; }
