// SPDX-License-Identifier: MIT
// Process-wide services: exit, signals, memory.
#pragma once
#include <cstdint>
#include <string_view>

// The one way out of the program. The test fake throws fake_exit{code}.
[[noreturn]] void process_exit(int code);

// Ctrl-C and Ctrl-\ at the console do nothing; SIGPIPE never kills us.
void process_ignore_interrupts();

// SIGHUP and SIGTERM call on_hangup (from the signal handler: it may only set
// flags). Fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) call
// on_fault with the signal number, then the process dies.
void process_on_signals(void (*on_hangup)(), void (*on_fault)(int signal_number));

// Text for the sysop when there is no console: standard error, which a host
// keeps in its log. Nothing when standard error is the caller's line (a host
// that gives the door one pty or socket for everything): the caller never
// gets it, before the line is open as after.
void process_report(std::string_view text);
// The caller's line as it is named before it opens ("stdio", "fd:N",
// "telnet:N", a device path, "connect:HOST:PORT"; empty: none named), so
// that process_report knows it from the start.
void process_name_callers_line(std::string_view name);
// Standard error is a terminal (as a rule the console's own, where what is
// shown on the console is seen already), not a file or a pipe.
bool process_stderr_is_terminal();

// Bytes of memory the system could still give us (MemAvailable), capped to
// 32 bits.
std::uint32_t process_memory_available();
