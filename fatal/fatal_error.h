// SPDX-License-Identifier: MIT
// The one road out when nothing can carry on, and the reports that lead to it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/field_texts.h"
#include "core/record_io.h"
#include "fatal/error_reports.h"
#include "fatal/handlers.h"
#include "fatal/trace_file.h"

inline constexpr int fatal_exit_code = 99;
inline constexpr std::string_view error_file_name = "$door.err";

struct fatal_state {
    // The step of the fatal road under way (0: not on it). A failure on the
    // way out (a full disk under the trace file, a fault in the output) must
    // not start the road again: it ends at once with the same exit code.
    std::uint8_t step = 0;
    // The sysop's line that goes with the report under way (sysop_lines.h):
    // written after it, where the host's log shows it last.
    std::string sysop_line;
};
inline fatal_state g_fatal;
inline void fatal_reset() { g_fatal = {}; }

// Writes the "$door.err" entry, tells caller, console and caller log, closes
// the serial port and the trace file, pauses on the local screen, exits with
// 99. PCBoard's files are never written on this road.
[[noreturn]] void fatal_error(std::string_view text);
// The same for a message that goes out as it stands: one that quotes what a
// host or a caller wrote (a drop file's line, the command line), whose
// macros and @X codes never act and whose control codes become
// control_stand_in.
[[noreturn]] void fatal_plain_error(std::string_view text);
// Two beeps on the local screen, then fatal_error("Error: " + message), the
// message cut to 128 characters.
[[noreturn]] void report_error(std::string_view message);
// The same through fatal_plain_error.
[[noreturn]] void report_plain_error(std::string_view message);
// A run-time I/O error of the text-file layer: "Runtime error: " with the
// code and " PC=" with the place of the call, through the fatal road.
[[noreturn]] void runtime_io_error(int code);
// The same, with where the fault was found in the file read ("HALVORIC.SCO
// line 7"), so that a sysop can mend it.
[[noreturn]] void runtime_io_error_at(int code, std::string_view where);
// For a catch (...) around the game: the exception under way becomes a
// "Runtime error: " report (203 out of memory, 201 a range error, 217 any
// other) through the fatal road. Also what an exception that nothing caught
// ends in once install_handlers has run.
[[noreturn]] void fatal_from_exception();
// An entry in "$door.err" (the head line, then a space and the message)
// without taking the road: for a failure the call carries on after.
void error_file_entry(std::string_view message);
// "(node) caller in door kit_version": the head line without its date and
// time. Before the node is known it holds nothing between the parentheses,
// never the macro's name.
std::string report_who();
// The local pause: "(15 second delay) Press (Enter): " and two BELs, then
// up to 150 waits of 100 ms, none once a local key is waiting (it is not
// read).
void fatal_wait();
