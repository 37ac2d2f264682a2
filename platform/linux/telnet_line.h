// SPDX-License-Identifier: MIT
// The telnet protocol beneath the caller's line (libtelnet): the door sees the
// caller's data bytes only; negotiation is answered here.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Starts a session whose protocol output is appended to `out`, and offers
// WILL ECHO, WILL SUPPRESS-GO-AHEAD, WILL BINARY and DO BINARY, and asks
// for the terminal type (DO TERMINAL-TYPE, then SEND) and the window size
// (DO NAWS).
void telnet_line_start(std::vector<std::uint8_t>* out);
void telnet_line_stop();
// The caller's data in `raw`, written to `data` (room for raw.size() bytes);
// returns the count. Replies to the client's negotiation go to `out`.
std::size_t telnet_line_decode(std::span<const std::uint8_t> raw, std::uint8_t* data);
// The door's bytes, escaped (IAC doubled; a bare CR as CR NUL unless the
// client took BINARY), appended to `out`.
void telnet_line_encode(std::span<const std::uint8_t> data);
bool telnet_line_failed();   // the protocol broke down: treat as a hang-up
// What the client told: the first terminal type it named (empty: none yet),
// whether that is still awaited, and its latest window size (0: not told).
std::string telnet_line_terminal_type();
bool telnet_line_terminal_type_awaited();
std::uint16_t telnet_line_window_columns();
std::uint16_t telnet_line_window_rows();
