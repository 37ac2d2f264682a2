// The service step and what the waits need of it: what stood for the UART's
// interrupt handler. It reads what has arrived, judges each byte for the path
// in use, and writes what the line will take, all without blocking.
#pragma once

bool service_output_waiting();      // bytes queued here or held by the line layer
bool service_line_carrier();        // carrier as last seen, without touching the line
void service_hang_up();             // the other side is gone: no carrier, no output
void service_watch();               // tells the wait what the line needs now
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
// One wait for the line, then a service step: until the line can take output
// or has input, at most one step. Used by the driver's own waits (flush,
// throttle, room in the queue, a byte), which a key waiting on the local
// keyboard must not make spin.
void service_wait();
