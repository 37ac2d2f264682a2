// SPDX-License-Identifier: MIT
#include "display/display_reactions.h"

// Replaces the whole set at once: a reaction left null is uninstalled.
void set_display_reactions(const display_reactions_state& reactions) { g_display_reactions = reactions; }
