// SPDX-License-Identifier: MIT
// PCBoard's system configuration PCBOARD.DAT: one value per line at fixed
// line numbers, read once at start-up from the top.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

struct pcbdat_state {
    std::string sysop_name;                      // line 2, $SYSOP$
    bool local_graphics = false;                 // line 5: colour on for a local run
    std::string users_path;                      // line 29
    std::string caller_log_path;                 // line 30 (+ node_text on a network); empty: no caller log
    std::string download_security_path;          // line 33
    std::string node_status_path;                // line 41
    std::string logoff_file;                     // line 47
    int comm_port = 0;                           // line 52: 0 none, 1 COM1 ...
    std::string off_hook_command;                // line 56
    bool ignore_cts = false;                     // line 57
    bool off_hook_after_call = false;            // line 61
    bool input_filter_off = false;               // line 71
    bool exit_after_logoff = false;              // line 78
    bool subscription_mode = false;              // line 81
    bool accept_escape = false;                  // line 82
    std::int16_t keyboard_timeout_minutes = 0;   // line 89; 0 none
    bool multi_node = false;                     // line 90
    std::string node_text;                       // line 91, $NODE$
    std::int16_t node_check_interval = 0;        // line 93, seconds
    std::string board_name;                      // line 94, @BOARDNAME@
    std::string name_extension = ".ZIP";         // line 96, at most 4
    std::array<std::string, 10> sysop_macros;    // lines 97..106: shifted F1..F10
    std::string colour_number;                   // line 110, at most 10
    std::string colour_intensity;                // line 111, at most 4
    bool event_active = false;                   // line 112
    std::string event_time;                      // line 113, HH:MM, at most 7
    std::int16_t event_margin = 0;               // line 114, minutes
    bool event_no_cut = false;                   // line 116
    std::int16_t printer_port = 0;               // line 119; 0 none

    bool version_warning = false;   // line 1 is not a version 14 line
    bool pcb_145 = false;           // version 14.5 or later: lines 151..180 are read
    std::string default_colour;     // SGR parameters of colour table entry 0, at most 12
    bool strip_high_bit = false;    // graphics mode '7'
    std::int16_t area_count = 0;    // highest conference number the door knows
    bool loaded = false;            // read_pcboard_dat has run
};

// The colours PCBoard starts a board with: white (37) at normal intensity.
// A board whose PCBOARD.DAT does not give its colour lines gets them too.
inline constexpr std::string_view board_colour_number = "37";
inline constexpr std::string_view board_colour_intensity = "0";

inline pcbdat_state g_pcbdat;
inline void pcbdat_reset() { g_pcbdat = {}; }

// A start without PCBOARD.DAT: the settings the door's settings lines give
// (or their defaults), the board's starting colours, no event and no
// conferences; on a network the caller log is named for this node.
struct board_settings {
    std::string caller_log_path;
    std::string node_status_path;
    std::int16_t keyboard_timeout_minutes = 0;
    bool multi_node = false;
    std::int16_t node_check_interval = 0;
};
void take_board_settings(const board_settings& settings);
// The node and its line as a drop file gives them: $NODE$, the port
// (0 none) and seven-bit reading (graphics mode '7').
inline void set_node_line(std::string node_text, int comm_port, bool strip_high_bit) {
    g_pcbdat.node_text = std::move(node_text);
    g_pcbdat.comm_port = comm_port;
    g_pcbdat.strip_high_bit = strip_high_bit;
}
// A start that names the line on its command line has a port whatever
// PCBOARD.DAT said.
inline void set_comm_port(int comm_port) { g_pcbdat.comm_port = comm_port; }

// The node as PCBOARD.DAT or the board's settings give it (the fatal road's
// reaction, before $NODE$ is a value).
std::string board_node_text();
// Reads g_door.pcb_dir/PCBOARD.DAT into pcbdat; a missing file ends the
// program with code 108. Writes the version warning and the default colour
// to the local screen. A colour line the file does not give (past its end,
// blank, anything but the parameters of a colour) reads as the board's.
void read_pcboard_dat();
