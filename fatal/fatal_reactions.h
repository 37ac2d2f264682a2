// SPDX-License-Identifier: MIT
// What the fatal road takes from the levels above it, the way every level
// below them does: installed at start-up before anything can fail
// (program/reactions.cpp), never reset. One not installed is skipped: no
// caller-log line, no node.
#pragma once
#include <string>
#include <string_view>

struct fatal_reactions_state {
    void (*caller_log)(std::string_view text, bool show) = nullptr;         // a line to caller and caller log
    void (*caller_log_plain)(std::string_view text, bool show) = nullptr;   // the same, as it stands
    std::string (*board_node)() = nullptr;   // the node as the board's settings give it, before $NODE$ is known
};
inline fatal_reactions_state g_fatal_reactions;
void set_fatal_reactions(const fatal_reactions_state& reactions);

// The reactions as the road calls them: shown and logged.
void fatal_log(std::string_view text);
void fatal_log_plain(std::string_view text);
std::string fatal_board_node();
