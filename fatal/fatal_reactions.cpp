// SPDX-License-Identifier: MIT
#include "fatal/fatal_reactions.h"

// Holds the hooks the fatal road calls in one shared struct. Each wrapper tests its own pointer,
// so a partly filled struct works; without a node hook the node is an empty string.
void set_fatal_reactions(const fatal_reactions_state& reactions) { g_fatal_reactions = reactions; }

void fatal_log(std::string_view text) {
    if (g_fatal_reactions.caller_log) g_fatal_reactions.caller_log(text, true);
}

void fatal_log_plain(std::string_view text) {
    if (g_fatal_reactions.caller_log_plain) g_fatal_reactions.caller_log_plain(text, true);
}

std::string fatal_board_node() { return g_fatal_reactions.board_node ? g_fatal_reactions.board_node() : std::string(); }
