// SPDX-License-Identifier: MIT
// The service step and what the waits need of it: what stood for the UART's
// interrupt handler. It reads what has arrived, judges each byte for the path
// in use, and writes what the line will take, all without blocking.
#pragma once

void com_service();              // the service step; never blocks
bool service_output_waiting();   // bytes queued here or held by the line layer
// Carrier as the line shows it, without a service step. A line found gone
// (hung up, DCD low) is recorded in the call record: the call ends.
bool service_line_carrier();
void service_hang_up();   // the other side is gone: no carrier, no output, the call ends
void service_watch();     // tells the wait what the line needs now
void service_unwatch();
// The receive half of the service step alone: judges what has arrived (XOFF,
// Ctrl-K) without writing, so a send can look at the caller's keys cheaply.
void service_judge_input();
// The transmit half alone: what is queued goes to the line without a read
// before it (an echo the caller waits for; the next read judges the keys).
void service_send_only();
// The caller's Ctrl-S holds output and any next byte releases it; on a
// serial port the kernel stops (and restarts) sending what it holds too.
void service_hold_output(bool held);
// One step of the wait loop for the driver's own waits (flush, throttle,
// room in the queue, a byte): until the line can take output or has input,
// at most half a second (55 ms while CTS holds output back, as its return
// raises no event). The wait loop runs the service step after it.
void service_wait();
