#include "comm/serial_port.h"
#include <algorithm>
#include "bbs/door_state.h"
#include "comm/port_select.h"
#include "comm/serial_queues.h"
#include "comm/serial_service.h"
#include "display/output.h"
#include "dosio/waits.h"   // wait_service_hook
#include "input/line_input.h"
#include "platform/clock.h"
#include "platform/serial_line.h"

namespace {

// Output is written in bursts: com_send only queues until this much is
// waiting, and every wait, key test, throttle and flush writes the rest.
constexpr std::uint16_t send_burst = 2048;
// The caller's input is judged at a send when the queue was empty or this
// much has been queued since: Ctrl-S and Ctrl-K act within a few lines of a
// display, at one read per burst rather than one per text.
constexpr std::uint16_t judge_input_every = 256;
// A text goes into the queue in pieces that always fit after the throttle.
constexpr std::size_t send_piece = serial_queue_size - send_throttle_above;

bool port_in_use() { return comm.is_open && comm.comm_port != 0; }

// Waits while the queue holds more than `limit` bytes. Returns at once when
// the caller is gone: a hung-up line never drains, and a caller who sent XOFF
// and then hung up must not hold the node.
std::size_t output_queued() {
    std::size_t waiting = comm.transmit_queue.count;
    if (waiting == 0 && service_output_waiting()) waiting = 1;   // the line layer's own bytes
    return waiting;
}

// A queue already within the limit costs nothing: new_line throttles at
// every line, and a service step there (a read and a write per line) would
// cap a display file at a few MB/s; the bursts and the waits send it.
void drain_down_to(std::size_t limit) {
    if (output_queued() <= limit) return;
    com_service();
    const std::uint32_t started_ms = clock_ms();
    std::uint32_t moved_ms = started_ms;
    std::size_t left = output_queued();
    for (;;) {
        if (output_queued() <= limit) return;
        if (!service_line_carrier()) return;
        // A caller who sent Ctrl-S and nothing more, or a client that stopped
        // reading, would hold this wait (and the node) for ever.
        std::uint32_t now = clock_ms();
        if (comm.drain_guard && comm.drain_guard(now - started_ms, now - moved_ms)) return;
        service_wait();
        if (output_queued() < left) {
            left = output_queued();
            moved_ms = clock_ms();
        }
    }
}

}  // namespace

void comm_reset() {
    comm = {};
    comm_signal.host_hangup = 0;
}

void com_host_hangup() { comm_signal.host_hangup = 1; }

void com_open() {
    comm.output_held = false;
    if (comm.is_open) return;
    comm.hung_up = false;
    if (door.local_connect || comm.comm_port > 8) comm.comm_port = 0;
    port_choice choice = choose_port(comm.comm_port);
    comm.port_base = choice.base != 0 ? choice.base : 65535;
    comm.port_irq = choice.irq;
    comm.device = choice.device;
    queue_clear(comm.receive_queue);
    queue_clear(comm.transmit_queue);
    if (comm.comm_port == 0) {
        comm.open_tried = true;
        return;
    }
    if (choice.device.empty()) {
        comm.open_error = "COM" + std::to_string(comm.comm_port) + " has no line: COMDEV names it";
        comm.comm_port = 0;
        comm.open_tried = true;
        return;
    }
    if (!serial_line_open(choice.device)) {
        comm.open_error = choice.device + ": " + serial_line_error();
        comm.comm_port = 0;
        comm.open_tried = true;
        return;
    }
    comm.is_open = true;
    comm.direct_path = !door.bios_serial;
    comm.read_fd = serial_line_read_fd();
    comm.write_fd = serial_line_write_fd();
    com_dtr_on();
    wait_service_hook = com_service;
    service_watch();
    comm.open_tried = true;
}

void com_close() {
    if (comm.is_open) {
        com_flush();
        service_unwatch();
        if (wait_service_hook == com_service) wait_service_hook = nullptr;
        serial_line_close();
        comm.is_open = false;
        comm.read_fd = comm.write_fd = -1;
        comm.read_events = comm.write_events = 0;
        queue_clear(comm.transmit_queue);
    }
    comm.direct_path = false;
    door.bios_serial = true;
}

void com_send(std::string_view text) {
    comm.xoff_char = xoff_key;
    if (!port_in_use()) return;
    bool was_empty = comm.transmit_queue.count == 0;
    comm.queued_since_input = static_cast<std::uint16_t>(
        std::min<std::size_t>(comm.queued_since_input + text.size(), 65535));
    while (!text.empty() && !comm.hung_up) {
        std::string_view piece = text.substr(0, send_piece);
        if (comm.direct_path && comm.transmit_queue.count > send_throttle_above) com_throttle();
        // Only a line without a caller leaves no room after the throttle; the
        // BIOS path has no throttle and waits here for room instead.
        auto room = [] { return std::size_t{serial_queue_size} - comm.transmit_queue.count; };
        if (room() < piece.size()) drain_down_to(serial_queue_size - piece.size());
        if (room() < piece.size()) return;
        queue_append(comm.transmit_queue, piece);
        text.remove_prefix(piece.size());
    }
    // As the kick after queueing did: a Ctrl-K judged here cancels this text too.
    if (comm.transmit_queue.count >= send_burst) com_service();
    else if (was_empty || comm.queued_since_input >= judge_input_every) service_judge_input();
    else service_watch();   // the next wait sees the line writable and sends
}

bool com_char_ready() {
    if (!port_in_use()) return false;
    com_service();
    return comm.receive_queue.count > 0;
}

std::uint8_t com_get_char() {
    if (!port_in_use()) return lost_key;
    com_service();
    for (;;) {
        if (comm.receive_queue.count > 0) {
            std::uint8_t byte = queue_pop(comm.receive_queue);
            if (comm.direct_path && comm.strip_high_bit) byte &= 0x7F;
            return byte;
        }
        if (!service_line_carrier()) {
            comm.output_held = false;
            com_service();
            return lost_key;
        }
        service_wait();
    }
}

bool carrier_present() {
    // No port while the caller is not local: nobody can be reached.
    if (!port_in_use()) return false;
    // Only the line is looked at: new_line asks at every line, and a service
    // step there (a read and a write per line) would cap a display file at a
    // few MB/s on a socket. Queued output goes at its burst or the next wait;
    // what the caller sent is judged at the sends and the waits.
    return service_line_carrier();
}

void com_flush() {
    if (port_in_use()) drain_down_to(0);
}

void com_throttle() {
    if (port_in_use() && comm.direct_path) drain_down_to(throttle_down_to);
}

void com_dtr_off() {
    if (port_in_use()) serial_line_set_dtr(false);
}

void com_dtr_on() {
    if (port_in_use()) serial_line_set_dtr(true);
}

bool com_hangup_is_final() {
    if (!comm.is_open) return false;
    const serial_line_kind kind = serial_line_type();
    return kind != serial_line_kind::serial_port && kind != serial_line_kind::none;
}

void cancel_output() {
    queue_clear(comm.receive_queue);
    queue_clear(comm.transmit_queue);
    output.line_count = 9000;
    output.local_type_ahead.clear();
    input.command_buffer.clear();
    service_watch();
}
