// SPDX-License-Identifier: MIT
// PCBOARD.SYS: the door interface file PCBoard writes before it starts the
// door and reads back when the door ends. Its fields are in
// bbs/records/pcboard_sys_fields.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bbs/records/pcboard_sys_fields.h"

// Reads g_door.pcbsys_path into pcb (first 144 bytes, the rest into the tail);
// a missing file ends the program with code 9990.
void read_pcboard_sys();
// read_pcboard_sys, the logged-in check, and the values derived from it.
void load_pcboard_sys();
// Rewrites PCBOARD.SYS with exactly as many bytes as were read, replacing the
// file in one step; a failure ends the program (code 112).
void write_pcboard_sys();
// The modem runs the line at another speed than the connection's (the port
// speed and the connect speed differ).
bool line_speed_differs();
// Offsets 9 to 127 to spaces (the caller is gone), then write_pcboard_sys.
void blank_pcboard_sys();
