// SPDX-License-Identifier: MIT
// A key's echo goes out before the line is read again: a key already taken
// in with an earlier read (the wait's own service step) is ready and handed
// over without a read (com_char_ready, com_get_char), and a flush of a few
// bytes (at most 256: an echo, a prompt) writes them before it reads
// (service_send_only); a serial port keeps reading first there, since its
// Ctrl-S stops the kernel's queue. On a socket, a pty or a pipe a hang-up is
// final, so neither the second look at the carrier nor the pause with DTR
// low is waited out.
#include "comm/serial_port.h"
#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include "comm/caller_charset.h"
#include "comm/port_select.h"
#include "comm/serial_queues.h"
#include "comm/serial_service.h"
#include "comm/terminal_probe.h"
#include "core/call.h"
#include "core/waits.h"
#include "platform/clock.h"
#include "platform/serial_line.h"

namespace {

// Output is written in bursts: com_send only queues until the line's burst
// is waiting, and every wait, key test, throttle and flush writes the rest.
// The caller's input is judged once per burst: at its write, and on a
// serial port also at the first send after the queue ran empty, so Ctrl-S
// and Ctrl-K act within a burst of a display. On a socket, a pty or a pipe
// an echoed key then costs one write and no read before it.
//
// A socket, a pty or a pipe: the queue and the writes of 64 KiB (the most a
// 16-bit count holds), with the throttle as far below its end as the serial
// port's is below 3000.
constexpr std::uint16_t large_queue_size = 65535;
constexpr std::uint16_t large_burst = 64512;
constexpr std::uint16_t serial_burst = 2048;
// A serial port at a known speed is given about this much of text at a time.
constexpr std::uint32_t in_flight_ms = 50;
constexpr std::uint16_t in_flight_min = 16;
// What com_flush sends before it reads: about a line of text.
constexpr std::uint16_t few_bytes = 256;

send_limits limits_for(serial_line_kind kind) {
    send_limits limits;
    if (kind == serial_line_kind::serial_port) {
        limits.burst = serial_burst;
        limits.kernel_flow = true;
        // Ten bits a character on the wire (start, eight data, stop).
        const std::uint32_t per_second = serial_line_speed_bps() / 10;
        if (per_second > 0)
            limits.in_flight = static_cast<std::uint16_t>(
                std::clamp<std::uint32_t>(per_second * in_flight_ms / 1000, in_flight_min, serial_burst));
        return limits;
    }
    limits.throttle_above = large_queue_size - (serial_queue_size - send_throttle_above);
    limits.throttle_down_to = large_queue_size - (serial_queue_size - throttle_down_to);
    limits.burst = large_burst;
    return limits;
}

std::size_t queue_size() { return g_comm.transmit_queue.bytes.size(); }
// A text goes into the queue in pieces that always fit after the throttle.
std::size_t send_piece() { return queue_size() - g_comm.limits.throttle_above; }

bool port_in_use() { return g_comm.is_open && g_comm.comm_port != 0; }

// The next piece of `text` as it goes on the line: for a UTF-8 caller the
// translation of as much as fits in `room`, else the bytes as they stand.
// Either way the queue counts the bytes that will leave.
// Both queues leave the same room after their throttle: one piece.
constexpr std::size_t translated_piece = serial_queue_size - send_throttle_above;

std::string_view next_piece(std::string_view& text, std::array<char, translated_piece>& room) {
    if (g_charset.charset == caller_charset::utf8) {
        std::span<char> into = std::span<char>(room).first(std::min(send_piece(), room.size()));
        return {room.data(), charset_encode(text, into)};
    }
    std::string_view piece = text.substr(0, send_piece());
    text.remove_prefix(piece.size());
    return piece;
}

// The last bytes of a UTF-8 character the line took only the first of: a
// Ctrl-K leaves them queued, or the caller's terminal shows a broken one.
// (What a serial port's kernel queue drops at a Ctrl-K cannot be helped.)
std::string unfinished_character() {
    std::string rest;
    if (g_charset.charset != caller_charset::utf8 || g_comm.limits.kernel_flow) return rest;
    std::span<const std::uint8_t> queued = queue_first_piece(g_comm.transmit_queue);
    for (std::size_t i = 0; i < queued.size() && i < 2 && (queued[i] & 0xC0) == 0x80; ++i)
        rest += static_cast<char>(queued[i]);
    return rest;
}

// Waits while the queue holds more than `limit` bytes. Returns at once when
// the caller is gone: a hung-up line never drains, and a caller who sent XOFF
// and then hung up must not hold the node.
std::size_t output_queued() {
    std::size_t waiting = g_comm.transmit_queue.count;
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
        if (g_comm.drain_guard && g_comm.drain_guard(now - started_ms, now - moved_ms)) return;
        service_wait();
        if (output_queued() < left) {
            left = output_queued();
            moved_ms = clock_ms();
        }
    }
}

}   // namespace

void comm_reset() {
    g_comm = {};
    charset_reset();
    terminal_probe_reset();
    g_comm_signal.host_hangup = 0;
}

void com_host_hangup() { g_comm_signal.host_hangup = 1; }

void com_open() {
    service_hold_output(false);
    if (g_comm.is_open) return;
    g_comm.hung_up = false;
    if (g_call.local_connect || g_comm.comm_port > 8) g_comm.comm_port = 0;
    port_choice choice = choose_port(g_comm.comm_port);
    g_comm.port_base = choice.base != 0 ? choice.base : 65535;
    g_comm.port_irq = choice.irq;
    if (!g_comm.line_name.empty()) choice.device = g_comm.line_name;
    g_comm.device = choice.device;
    queue_clear(g_comm.receive_queue);
    queue_clear(g_comm.transmit_queue);
    if (g_comm.comm_port == 0) {
        g_comm.open_tried = true;
        return;
    }
    if (choice.device.empty()) {
        g_comm.line_error = "COMDEV names no line for it";
        g_comm.open_error = "COM" + std::to_string(g_comm.comm_port) + " has no line: COMDEV names it";
        g_comm.comm_port = 0;
        g_comm.open_tried = true;
        return;
    }
    if (!serial_line_open(choice.device)) {
        g_comm.line_error = serial_line_error();
        g_comm.open_error = choice.device + ": " + g_comm.line_error;
        g_comm.comm_port = 0;
        g_comm.open_tried = true;
        return;
    }
    g_comm.is_open = true;
    g_comm.direct_path = !g_call.bios_serial;
    g_comm.limits = limits_for(serial_line_type());
    g_comm.transmit_queue.bytes.resize(g_comm.limits.burst > serial_burst ? large_queue_size : serial_queue_size);
    g_comm.read_fd = serial_line_read_fd();
    g_comm.write_fd = serial_line_write_fd();
    com_dtr_on();
    service_watch();
    g_comm.open_tried = true;
}

void com_close() {
    if (g_comm.is_open) {
        com_flush();
        service_unwatch();
        if (g_comm.limits.kernel_flow) serial_line_hold_output(false);   // never leave the port stopped
        wait_service_due_within(0);
        serial_line_close();
        g_comm.is_open = false;
        g_comm.read_fd = g_comm.write_fd = -1;
        g_comm.read_events = g_comm.write_events = 0;
        queue_clear(g_comm.transmit_queue);
    }
    g_comm.direct_path = false;
    set_bios_serial(true);
}

void com_send(std::string_view text) {
    g_comm.xoff_char = xoff_key;
    if (!port_in_use()) return;
    const bool was_empty = g_comm.transmit_queue.count == 0;
    std::array<char, translated_piece> translated;
    while (!text.empty() && !g_comm.hung_up) {
        std::string_view piece = next_piece(text, translated);
        if (g_comm.direct_path && g_comm.transmit_queue.count > g_comm.limits.throttle_above) com_throttle();
        // Only a line without a caller leaves no room after the throttle; the
        // BIOS path has no throttle and waits here for room instead.
        auto room = [] { return queue_size() - g_comm.transmit_queue.count; };
        if (room() < piece.size()) drain_down_to(queue_size() - piece.size());
        if (room() < piece.size()) return;
        queue_append(g_comm.transmit_queue, piece);
    }
    // As the kick after queueing did: a Ctrl-K judged here cancels this text too.
    if (g_comm.transmit_queue.count >= g_comm.limits.burst) com_service();
    else if (was_empty && g_comm.limits.kernel_flow) service_judge_input();
    // The next wait sees the line writable and sends. A queue that held
    // output already has the wait watching for that.
    else if (was_empty) service_watch();
}

bool com_send_only_queues(std::size_t size) {
    if (!port_in_use()) return true;
    const std::size_t queued = g_comm.transmit_queue.count;
    if (g_comm.hung_up || queued + size >= g_comm.limits.burst || queue_size() - queued < size) return false;
    if (g_comm.direct_path && queued > g_comm.limits.throttle_above) return false;
    // A serial port looks at the caller's input at the first send after its
    // queue ran empty.
    return !(queued == 0 && g_comm.limits.kernel_flow);
}

bool com_char_ready() {
    if (!port_in_use()) return false;
    // A key taken in by the wait's service step is there: the line is read
    // again after its echo, not before.
    if (g_comm.receive_queue.count > 0) return true;
    com_service();
    return g_comm.receive_queue.count > 0;
}

std::uint8_t com_get_char() {
    if (!port_in_use()) return lost_key;
    // A byte already taken in is the caller's next key: the line is read
    // again after its echo has gone, not before.
    if (g_comm.receive_queue.count == 0) com_service();
    for (;;) {
        if (g_comm.receive_queue.count > 0) {
            std::uint8_t byte = queue_pop(g_comm.receive_queue);
            if (g_comm.direct_path && g_comm.strip_high_bit) byte &= 0x7F;
            return byte;
        }
        if (!service_line_carrier()) {
            service_hold_output(false);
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
    if (!port_in_use()) return;
    // A few bytes (the echo of a key, a prompt) go out before the line is
    // read: that read would find nothing while the caller waits for them,
    // and what comes meanwhile is judged at the next step all the same. A
    // serial port keeps reading first, and a display's bursts are judged
    // before they go.
    if (!g_comm.limits.kernel_flow && g_comm.transmit_queue.count <= few_bytes) service_send_only();
    drain_down_to(0);
}

void com_throttle() {
    if (port_in_use() && g_comm.direct_path) drain_down_to(g_comm.limits.throttle_down_to);
}

void com_dtr_off() {
    if (port_in_use()) serial_line_set_dtr(false);
}

void com_dtr_on() {
    if (port_in_use()) serial_line_set_dtr(true);
}

bool com_hangup_is_final() {
    if (!g_comm.is_open) return false;
    const serial_line_kind kind = serial_line_type();
    return kind != serial_line_kind::serial_port && kind != serial_line_kind::none;
}

void cancel_output() {
    queue_clear(g_comm.receive_queue);
    std::string rest = unfinished_character();
    queue_clear(g_comm.transmit_queue);
    queue_append(g_comm.transmit_queue, rest);
    // What the kernel holds goes too: on a slow line that is text the caller
    // would otherwise still be reading for a while.
    if (g_comm.is_open && g_comm.limits.kernel_flow) serial_line_discard_output();
    for (cancel_reaction_fn reaction : g_comm_reactions.on_cancel)
        if (reaction) reaction();
    service_watch();
}

void com_on_cancel(cancel_reaction_fn reaction) {
    for (cancel_reaction_fn& slot : g_comm_reactions.on_cancel) {
        if (slot == reaction) return;
        if (!slot) {
            slot = reaction;
            return;
        }
    }
}

std::uint16_t com_window_rows() { return port_in_use() ? serial_line_window_size().rows : 0; }

void set_line_settings(std::string line_name, std::uint8_t comm_port, bool ignore_cts, bool strip_high_bit) {
    g_comm.line_name = std::move(line_name);
    g_comm.comm_port = comm_port;
    g_comm.ignore_cts = ignore_cts;
    g_comm.strip_high_bit = strip_high_bit;
}
