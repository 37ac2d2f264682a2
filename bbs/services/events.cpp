// SPDX-License-Identifier: MIT
#include "bbs/services/events.h"

#include "bbs/state/door_state.h"
#include "core/file_layer.h"
#include "core/paths.h"

// Leaves PCBoard its signals as files in the directory g_door.pcb_dir names; start_event checks
// for its source before it moves it.
void start_event() {
    std::string source = path_join(g_door.pcb_dir, "EVENT.SYS");
    if (!dos_exists(source)) return;
    move_file(source, path_join(g_door.pcb_dir, "EVENT.BAT"));
}

void request_pcboard_end() { touch_file(path_join(g_door.pcb_dir, "ENDPCB")); }
