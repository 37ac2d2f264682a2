#include "fatal/fatal_reactions.h"

void set_fatal_reactions(const fatal_reactions_state& reactions) { fatal_reactions = reactions; }

void fatal_log(std::string_view text) {
    if (fatal_reactions.caller_log) fatal_reactions.caller_log(text, true);
}

void fatal_log_plain(std::string_view text) {
    if (fatal_reactions.caller_log_plain) fatal_reactions.caller_log_plain(text, true);
}

std::string fatal_board_node() { return fatal_reactions.board_node ? fatal_reactions.board_node() : std::string(); }
