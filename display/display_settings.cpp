// SPDX-License-Identifier: MIT
#include "display/display_settings.h"

// Each setter overwrites only its own part of the shared settings, so handing down one leaves the
// other two standing.
void set_display_screen(const display_screen_settings& screen) { g_display_settings.screen = screen; }
void set_display_caller(const display_caller_settings& caller) { g_display_settings.caller = caller; }
void set_display_trace(bool on) { g_display_settings.trace_on = on; }
