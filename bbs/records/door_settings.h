// SPDX-License-Identifier: MIT
// NAME=value lines in the door's configuration file, after its eight fixed
// lines: the board's settings for a host that writes no PCBOARD.DAT.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct door_settings_state {
    std::optional<std::string> caller_log;      // CALLER_LOG: the caller log; none when not set
    std::optional<std::string> node_status;     // NODE_STATUS: the node status file
    std::optional<std::int16_t> idle_minutes;   // IDLE_MINUTES: the idle limit; 0 none
    std::optional<bool> multi_node;             // MULTI_NODE: Y on a network of nodes
    std::optional<std::string> charset;         // CHARSET: as written; start-up checks it
};

inline door_settings_state g_door_settings;
inline void door_settings_reset() { g_door_settings = {}; }

// One "NAME=value" line (the name in any case, blanks around both allowed);
// false when the line is not a setting the door knows or its value does
// not fit it.
bool take_door_setting(std::string_view line);
// The settings lines of g_door.config_file_name (none for "NONE"); lines the
// door does not know are passed over.
void read_door_settings();
// Without PCBOARD.DAT: the board's settings from their defaults and the
// settings lines, for the node named in g_pcbdat.node_text.
void apply_board_settings();
