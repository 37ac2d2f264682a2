// SPDX-License-Identifier: MIT
#include "program/settings.h"

#include "bbs/records/pcboard_dat.h"
#include "bbs/state/door_state.h"
#include "display/display_settings.h"
#include "input/key_input.h"

// Copies board and caller values from the door's globals into the display's and input's settings,
// so door_startup runs it after the loading steps.
void hand_down_settings() {
    set_display_caller({
        .security_level = g_door.security_level,
        .language_ext = g_door.language_ext,
        .area_count = g_pcbdat.area_count,
    });
    // On a drop-file start, door_startup runs apply_board_settings before these are read.
    set_input_settings({
        .keyboard_timeout_minutes = g_pcbdat.keyboard_timeout_minutes,
        .input_filter_off = g_pcbdat.input_filter_off,
        .accept_escape = g_pcbdat.accept_escape,
    });
}
