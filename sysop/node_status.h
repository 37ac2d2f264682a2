// SPDX-License-Identifier: MIT
// The node status file of a multi-node board: the sysop's listing and the
// chat requests other nodes send to this one.
#pragma once
#include <cstdint>
#include <string_view>

inline constexpr std::uint16_t node_record_size = 53;

struct node_status_state {
    bool chat_poll_enabled = true;     // off after the first request shown
    std::int32_t last_chat_poll = 0;   // seconds since midnight
};

inline node_status_state g_node_status;
inline void node_status_reset() { g_node_status = {}; }

void node_list();   // Alt-M
// Once per line input: tells the caller when another node pages this one.
void poll_chat_request();
