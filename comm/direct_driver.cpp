// SPDX-License-Identifier: MIT
#include "comm/direct_driver.h"
#include "comm/serial_port.h"
#include "comm/serial_queues.h"
#include "comm/serial_service.h"
#include "platform/serial_line.h"

void direct_receive_byte(std::uint8_t byte) {
    if (g_comm.output_held) {
        // Any byte releases held output, XON included, and is not a key.
        service_hold_output(false);
        return;
    }
    if (byte == g_comm.xoff_char) {
        service_hold_output(true);
        return;
    }
    if (byte == cancel_key) {
        cancel_output();
        return;
    }
    if (byte == lost_key) return;   // 227 is the door's own "call lost" key
    if (queue_full(g_comm.receive_queue)) return;
    queue_push(g_comm.receive_queue, byte);
}

bool direct_may_send() {
    if (g_comm.output_held) return false;
    return g_comm.ignore_cts || serial_line_cts();
}
