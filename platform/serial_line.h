// SPDX-License-Identifier: MIT
// The caller's line on the host: a serial port, a pty, an inherited socket or
// tty, a telnet socket, or standard input and output. Thin: bytes in and out,
// the modem lines, and what a hang-up looks like. The queues, XOFF, Ctrl-K and
// the carrier reaction live above, in comm/.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class serial_line_kind : std::uint8_t { none, serial_port, pty, socket, pipe, telnet };

// `name` is a device path (a serial port or a pty), "fd:N" (an inherited
// socket or tty), "telnet:N" (an inherited socket speaking telnet),
// "connect:HOST:PORT" (a TCP port the BBS host listens on for the door) or
// "stdio".
// A tty goes into raw mode for the run. False when the line cannot be opened;
// serial_line_error() then says why.
bool serial_line_open(std::string_view name);
// Puts a tty's settings back; closes what serial_line_open opened itself.
void serial_line_close();
serial_line_kind serial_line_type();
std::string serial_line_error();

// Descriptors for the wait to watch: POLLIN on the first, POLLOUT on the
// second (the same descriptor except on stdio). -1 when no line is open.
int serial_line_read_fd();
int serial_line_write_fd();

// Non-blocking. Returns the caller's data bytes read into `buffer` (0 when
// nothing is waiting now), or -1 when the other side has hung up (EOF, EIO,
// a reset connection). On telnet the protocol is taken out first.
int serial_line_read(std::span<std::uint8_t> buffer);
// Non-blocking. Writes `first` then `second` in one system call where the line
// allows; returns the bytes taken (0 when the line takes nothing now), or -1
// when the other side has hung up (EPIPE, ECONNRESET, EIO).
int serial_line_write(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second = {});
// Bytes the line layer has taken but not yet written (telnet's escaped output
// and its negotiation); the next write or serial_line_push() sends them.
bool serial_line_output_pending();
int serial_line_push();   // sends what is pending; bytes left, or -1 on hang-up

// A tty's own output queue beneath ours (on a serial port, what is written
// but not yet on the wire) and its controls; elsewhere 0 and nothing.
std::size_t serial_line_unsent();          // bytes the kernel holds unsent
std::uint32_t serial_line_speed_bps();     // the line's output speed as the BBS set it; 0 unknown
void serial_line_hold_output(bool held);   // stop or restart the kernel's sending (tcflow)
void serial_line_discard_output();         // drop what the kernel holds unsent (tcflush)

bool serial_line_dcd();   // a serial port's DCD line; elsewhere: no hang-up seen by poll()
bool serial_line_cts();   // a serial port's CTS line; true elsewhere
// A serial port's DTR (with RTS when raised). On a socket, lowering it shuts
// the connection down: the caller is hung up. On a pty or pipe it does nothing.
void serial_line_set_dtr(bool on);

// What the caller's terminal said about itself, on a line that can tell
// (telnet TERMINAL-TYPE and NAWS); elsewhere nothing is known.
struct serial_line_window {
    std::uint16_t columns = 0;   // 0: not told
    std::uint16_t rows = 0;
};
serial_line_window serial_line_window_size();   // the latest the caller sent
// The terminal type as the client named it; empty when it did not (yet).
std::string serial_line_terminal_type();
// The type was asked for and the client has neither named one nor refused.
bool serial_line_terminal_type_awaited();
