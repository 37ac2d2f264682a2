// SPDX-License-Identifier: MIT
// What happens in the middle of output that a higher level answers:
// installed once at start-up (set_display_reactions), never reset. A
// reaction is called only when its event happens; one not installed is
// skipped.
#pragma once
#include <string_view>

struct display_reactions_state {
    void (*function_key)() = nullptr;                        // the sysop pressed a function key while output ran
    void (*sent_traced)(std::string_view text) = nullptr;    // a text went out while the trace is on
    void (*sent_printed)(std::string_view text) = nullptr;   // a text went out while the printer copies output
    void (*file_shown)() = nullptr;                          // a display file was shown (the screen under it changed)
    void (*file_refused)(std::string_view why) = nullptr;    // a display file could not be shown: why, for the log
    // The file-area check a DISP request must pass. While it is unset every
    // DISP request is refused: a board whose download rules cannot be read
    // lets nothing through.
    bool (*disp_allowed)(std::string_view path) = nullptr;
};
inline display_reactions_state g_display_reactions;
void set_display_reactions(const display_reactions_state& reactions);
