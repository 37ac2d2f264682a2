// SPDX-License-Identifier: MIT
// The door's records and file names, set up before the game's code runs.
#pragma once
#include <optional>
#include <string_view>
#include "bbs/state/door_state.h"

#include <string_view>

// Clears the door's records, takes the command line (argv[0] is the program),
// builds PCBoard's file names and reads COMSPEC. default_config is the
// configuration file of a drop-file start that names none.
void door_environment_init(int argc, char** argv, std::string_view default_config = "HALVORIC.CNF");
// The door's own file names: scratch and mail ($SCRATCH$, $MAIL$), $DOOR.RES
// and the trace file. After the status line is up.
void set_door_files();
// "cp437", "utf8" (or "utf-8") and "auto", in any case; nothing for others.
std::optional<charset_setting> parse_charset_setting(std::string_view word);
