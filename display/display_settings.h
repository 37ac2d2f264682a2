// SPDX-License-Identifier: MIT
// What the display takes from the levels above it: settings they hand down
// (at start-up, and by their owners whenever one changes), and reactions
// they install for what happens in the middle of output. Reading a setting
// is a plain field; a reaction is called only when its event happens, and
// one not installed is skipped.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// PCBOARD.SYS's flags, handed down by its writers whenever the image changes.
struct display_screen_settings {
    bool local_display = false;    // the display flag: the sysop's screen shows the output
    bool local_bell = false;       // the caller alarm is not blank: the sysop hears the caller's bell
    bool caller_language = false;  // the caller has a language (its field is not blank)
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
    bool trace_on = false;             // the trace file is open: handed down as it opens and closes
};
inline display_settings_state display_settings;
inline void display_settings_reset() { display_settings = {}; }
void set_display_screen(const display_screen_settings& screen);
void set_display_caller(const display_caller_settings& caller);
void set_display_trace(bool on);

// What happens in the middle of output that a higher level answers:
// installed once at start-up (set_display_reactions); display_settings_reset
// leaves them.
struct display_reactions_state {
    void (*function_key)() = nullptr;                     // the sysop pressed a function key while output ran
    void (*sent_traced)(std::string_view text) = nullptr;  // a text went out while the trace is on
    void (*sent_printed)(std::string_view text) = nullptr; // a text went out while the printer copies output
    void (*file_shown)() = nullptr;                       // a display file was shown (the screen under it changed)
    void (*file_refused)(std::string_view why) = nullptr;  // a display file could not be shown: why, for the log
    // The file-area check a DISP request must pass. While it is unset every
    // DISP request is refused: a board whose download rules cannot be read
    // lets nothing through.
    bool (*disp_allowed)(std::string_view path) = nullptr;
};
inline display_reactions_state display_reactions;
void set_display_reactions(const display_reactions_state& reactions);
