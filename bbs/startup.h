// SPDX-License-Identifier: MIT
#pragma once
#include <string_view>

#include "bbs/door_environment.h"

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
// What the lower levels run for the levels above them, installed once: the
// display's and the line editor's reactions to Ctrl-K. door_units_init runs
// it, and so do the tests' resets. The input's reactions: the caller log,
// the time-limit check, the status line, the sysop's keys, the warning near
// the time limit and another node's chat request. The display's: the sysop's
// function keys during output, the trace and printer copies, the status line
// after a display file, the caller-log line of a file not shown.
void install_reactions();
// PCBoard's settings the levels below read, handed down once PCBOARD.DAT (or
// the board's settings of a drop-file start) and the caller's record are
// read: the idle limit, the input filter, Esc in a field; the caller's
// security level and language for the display files, the conference count
// for $IFMEMBER-. PCBOARD.SYS's flags and the trace go down as they change.
void hand_down_settings();

// Runs first: on return the caller's PCBoard data and USERS record are
// loaded, output reaches caller and console, and call.dropped tells
// whether the caller is still there. A start-up failure ends the program.
void door_startup();

// Steps of door_startup.
void local_setup();           // LOCAL: record 1, 120 minutes, PCBOARD.SYS never read
void drop_file_setup();       // -D: the caller from the drop file, the board from the settings lines
void choose_comm_driver();    // remote: line 1 of the configuration file picks the driver

// A start that cannot go on: the fatal road with the report on the sysop's
// side only (the console, else standard error), exit code 99, nothing of
// the host's written. Beside it the sysop's line (fatal/sysop_lines.h):
// `sysop` when given, else the report and where to look (the drop file, or
// docs/sysop.md).
[[noreturn]] void start_failure(std::string_view report, std::string_view sysop = {});
