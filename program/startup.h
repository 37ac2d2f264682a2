// SPDX-License-Identifier: MIT
// The program's start: the units in their fixed order, then the call's
// start-up, step by step.
#pragma once
#include <string_view>

#include "program/door_environment.h"

// What the program calls itself: --version, and the configuration file of a
// host that names none.
struct door_program {
    std::string_view title = "Orvane";
    std::string_view version = "";
    std::string_view config_file = "HALVORIC.CNF";
    // A drop-file start that names no configuration file goes on without
    // config_file when it is not there (the door's defaults hold).
    bool config_file_optional = false;
};

// The unit initialisations, in their fixed order, before the game's code:
// local console, trace setting and retry count, door environment,
// display-file header buffer, door core (trace off, serial queues empty).
// --help and --version are answered first, on standard output, with exit 0.
void door_units_init(int argc, char** argv, const door_program& program = {});
// The file layer's reports (and everything else meant for the sysop only)
// go to the console when one is drawn, else to standard error, never to the
// caller's line: the first step of door_units_init, after the console.
// Text of that kind written elsewhere goes through local_report
// (screen/local_screen.h).
void route_local_reports();
// Runs first: on return the caller's PCBoard data and USERS record are
// loaded, output reaches caller and console, and g_call.dropped tells
// whether the caller is still there. A start-up failure ends the program.
void door_startup();

// Steps of door_startup.
void local_setup();          // LOCAL: record 1, 120 minutes, PCBOARD.SYS never read
void drop_file_setup();      // -D: the caller from the drop file, the board from the settings lines
void choose_comm_driver();   // remote: line 1 of the configuration file picks the driver
