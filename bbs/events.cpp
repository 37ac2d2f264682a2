// SPDX-License-Identifier: MIT
#include "bbs/events.h"

#include "bbs/door_state.h"
#include "core/file_layer.h"
#include "core/paths.h"
#include "sysop/node_status.h"

void start_event() {
    std::string source = path_join(door.pcb_dir, "EVENT.SYS");
    // Without an EVENT.SYS nothing is moved; otherwise it becomes EVENT.BAT in the same directory,
    // so its old name is gone.
    if (!dos_exists(source)) return;
    move_file(source, path_join(door.pcb_dir, "EVENT.BAT"));
}

void request_pcboard_end() { touch_file(path_join(door.pcb_dir, "ENDPCB")); }
