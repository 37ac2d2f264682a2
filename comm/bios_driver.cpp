// SPDX-License-Identifier: MIT
#include "comm/bios_driver.h"
#include "comm/serial_port.h"
#include "comm/serial_queues.h"
#include "platform/serial_line.h"

// A byte that finds the queue full is dropped; those already waiting stay.
void bios_receive_byte(std::uint8_t byte) {
    if (!queue_full(g_comm.receive_queue)) queue_push(g_comm.receive_queue, byte);
}

// With ignore_cts set, the line's CTS is not even read.
bool bios_may_send() { return g_comm.ignore_cts || serial_line_cts(); }
