// SPDX-License-Identifier: MIT
#include "sysop/sysop_chat.h"

#include <cstdint>

#include "bbs/records/pcboard_sys.h"
#include "bbs/services/caller_log.h"
#include "display/display_files.h"
#include "display/output.h"
#include "input/key_input.h"
#include "screen/local_screen.h"

namespace {

constexpr std::uint8_t esc = 27;

bool prints_nothing(std::uint8_t key) {
    // Ctrl-K only cancels output; it is no character to chat with.
    return key == 10 || key == 26 || key == esc || key == key_none || key == key_lost || key == key_abort;
}

void chat_key(std::uint8_t key, std::uint8_t previous) {
    if (prints_nothing(key)) return;
    int column = where_x();
    if (key == ' ') {
        if (column > 78) new_line();
        else emit_char(' ');
    } else if (key == 8 || key == 127) {
        if (column > 1) emit_text("\b \b");
    } else if (key == 13) {
        new_line();
    } else {
        // Word wrap: a new word past column 68 starts a new line, and
        // nothing is written past column 78.
        if ((previous == ' ' && column > 68) || column > 78) new_line();
        emit_char(static_cast<char>(key));
    }
}

}   // namespace

void sysop_chat() {
    if (g_key_input.chat_active) return;
    set_chat_active(true);
    set_pcbsys_flag(pcbsys_field::display, true);   // chat is always shown locally
    new_line();
    new_line();
    local_write("Press (ESC) to exit chat mode.  ");
    log_message("Sysop CHAT active at @SYSTIME@", true);
    show_display_file("ORVCHAT");

    std::uint8_t key = '?';
    for (;;) {
        paging_restart();
        set_activity('7');
        std::uint8_t previous = key;
        key = wait_key();
        display_text(g_key_input.key_from_remote ? "$WHITE$" : "$GREEN$");
        chat_key(key, previous);
        // The caller's ESC does not end chat: only the sysop's does.
        if ((key == esc && !g_key_input.key_from_remote) || key == key_lost) break;
    }
    new_line();
    log_message("Sysop CHAT ended at @SYSTIME@", true);
    new_line();
    set_chat_active(false);
}
