// SPDX-License-Identifier: MIT
#include "display/display_settings.h"

void set_display_screen(const display_screen_settings& screen) { display_settings.screen = screen; }
void set_display_caller(const display_caller_settings& caller) { display_settings.caller = caller; }
void set_display_trace(bool on) { display_settings.trace_on = on; }
void set_display_reactions(const display_reactions_state& reactions) { display_reactions = reactions; }
