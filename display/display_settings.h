// SPDX-License-Identifier: MIT
// What the display takes from the levels above it: settings they hand down
// (at start-up, and by their owners whenever one changes). Reading a
// setting is a plain field. Their reactions are display/display_reactions.h's.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// PCBOARD.SYS's flags, handed down by its writers whenever the image changes.
struct display_screen_settings {
    bool local_display = false;     // the display flag: the sysop's screen shows the output
    bool local_bell = false;        // the caller alarm is not blank: the sysop hears the caller's bell
    bool caller_language = false;   // the caller has a language (its field is not blank)
};

// The caller's record and PCBOARD.DAT, handed down once they are read.
struct display_caller_settings {
    std::int16_t security_level = 0;   // a display file's security-level variant
    std::string language_ext;          // its language variant, at most 4 characters
    std::int16_t area_count = 0;       // the highest conference $IFMEMBER- answers for
};

struct display_settings_state {
    display_screen_settings screen;
    display_caller_settings caller;
    bool trace_on = false;   // the trace file is open: handed down as it opens and closes
};
inline display_settings_state g_display_settings;
inline void display_settings_reset() { g_display_settings = {}; }
void set_display_screen(const display_screen_settings& screen);
void set_display_caller(const display_caller_settings& caller);
void set_display_trace(bool on);
