// SPDX-License-Identifier: MIT
// The scripted caller's line for unit tests: what the caller types, what the
// door sent, and the modem lines.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include "platform/serial_line.h"

// Empties the line, raises carrier and CTS, makes room unlimited; registers
// with the fake wait so that a wait returns at once while fed bytes are unread.
void fake_serial_reset();
void fake_serial_feed(std::string_view bytes);   // the caller types these
std::string fake_serial_sent();                  // everything written to the line so far
void fake_serial_clear_sent();
void fake_serial_set_carrier(bool present);                   // the DCD line
void fake_serial_drop_carrier_until(std::uint32_t back_ms);   // DCD low until the clock reaches back_ms
void fake_serial_hang_up();                                   // reads and writes see the other side gone
void fake_serial_set_cts(bool present);
void fake_serial_set_room(std::size_t bytes);          // the line takes at most this many more bytes
void fake_serial_fail_open(std::string_view reason);   // the next open fails
bool fake_serial_dtr();                                // DTR as the driver left it
int fake_serial_writes();                              // writes that took bytes
bool fake_serial_is_open();
std::string fake_serial_open_name();   // what the driver asked to open
std::size_t fake_serial_unread();      // fed bytes the driver has not read yet
// What the line is (a serial port unless a test says otherwise).
void fake_serial_set_kind(serial_line_kind kind);
int fake_serial_reads();           // reads of the line, whether they found bytes or not
int fake_serial_largest_write();   // the most bytes one write took

// A serial port at a speed: what is written waits in the kernel's queue and
// goes onto the wire at that speed on the fake clock (ten bits a byte),
// unless the kernel has been told to stop. fake_serial_sent() is everything
// the caller will get: the wire and what the kernel still holds.
void fake_serial_set_speed(std::uint32_t bps);
std::string fake_serial_on_wire();       // what has reached the caller already
std::size_t fake_serial_most_unsent();   // the most the kernel held at once
bool fake_serial_kernel_held();          // tcflow: stopped
int fake_serial_kernel_discards();       // tcflush of the output
// The caller's terminal answers: once the door has sent `trigger`, `reply`
// arrives as if typed (one answer; a second call replaces it).
void fake_serial_reply_to(std::string_view trigger, std::string_view reply);
// What the caller's terminal tells about itself (as telnet would).
void fake_serial_set_terminal_type(std::string_view name);   // named at once
void fake_serial_await_terminal_type();                      // asked, no answer yet
void fake_serial_set_window(std::uint16_t columns, std::uint16_t rows);
