// The one road out when nothing can carry on.
#pragma once
#include <string_view>

// Writes the error entry, tells caller, console and caller log, closes the
// serial port and the trace file, pauses on the local screen, exits with 99.
// PCBoard's files are never written on this road.
[[noreturn]] void fatal_error(std::string_view message);
// Two beeps on the local screen, then fatal_error("Error: " + message).
[[noreturn]] void report_error(std::string_view message);
// A run-time I/O error of the text-file layer (or an uncaught fault):
// "Runtime error: " with the code, through the fatal road.
[[noreturn]] void runtime_io_error(int code);
