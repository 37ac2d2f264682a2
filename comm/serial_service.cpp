// SPDX-License-Identifier: MIT
#include "comm/serial_service.h"
#include <poll.h>
#include <algorithm>
#include <array>
#include "comm/bios_driver.h"
#include "comm/caller_charset.h"
#include "comm/direct_driver.h"
#include "comm/serial_port.h"
#include "comm/serial_queues.h"
#include "comm/terminal_probe.h"
#include "core/call.h"
#include "core/waits.h"
#include "platform/clock.h"
#include "platform/serial_line.h"

namespace {

// Reads per service step at most this many buffers, so that a caller who
// floods the line cannot keep the door in one step for ever.
constexpr int max_reads_per_step = 8;
// A wait's step: short while CTS is low (its return raises no event), else
// long enough that an idle wait costs nothing; the line's events end it early.
constexpr std::uint32_t cts_step_ms = 55;
constexpr std::uint32_t line_step_ms = 500;
// A serial port kept to about 50 ms of output at a time raises no event
// when its kernel queue runs low: the waits come back after half of it.
constexpr std::uint32_t paced_step_ms = 25;

void set_watch(int fd, short& current, short wanted) {
    if (fd < 0 || current == wanted) return;
    wait_watch(fd, wanted);
    current = wanted;
}

// One byte as the caller sent it: a UTF-8 caller's character becomes its
// CP437 key first, then the path in use judges it.
void take_byte(std::uint8_t byte) {
    if (g_charset.charset == caller_charset::utf8) {
        std::optional<std::uint8_t> key = charset_decode(byte);
        if (!key) return;
        byte = *key;
    }
    if (g_comm.direct_path) direct_receive_byte(byte);
    else bios_receive_byte(byte);
}

void service_receive() {
    std::array<std::uint8_t, 4096> buffer;
    for (int reads = 0; reads < max_reads_per_step; ++reads) {
        int got = serial_line_read(buffer);
        if (got < 0) {
            service_hang_up();
            return;
        }
        if (got > 0) ++g_comm.line_activity;
        for (int i = 0; i < got; ++i) {
            if (g_terminal_probe.answer_awaited) terminal_probe_receive(buffer[i], take_byte);
            else take_byte(buffer[i]);
        }
        // A short read drained the line; poll() says when more comes.
        if (got < static_cast<int>(buffer.size())) return;
    }
}

// What the kernel may still be given: all of it, or on a paced serial port
// the line's share less what the kernel holds unsent, once at least half of
// the share has gone (so the writes stay few and the waits come back at the
// pace of the line).
std::size_t kernel_room() {
    if (g_comm.limits.in_flight == 0) return g_comm.transmit_queue.count;
    const std::size_t unsent = serial_line_unsent();
    const std::size_t room = unsent < g_comm.limits.in_flight ? g_comm.limits.in_flight - unsent : 0;
    return room * 2 >= g_comm.limits.in_flight ? room : 0;
}

void service_transmit() {
    g_comm.send_blocked = false;
    g_comm.kernel_full = false;
    if (!service_output_waiting()) return;
    if (!(g_comm.direct_path ? direct_may_send() : bios_may_send())) {
        g_comm.send_blocked = true;
        return;
    }
    int taken = 0;
    if (g_comm.transmit_queue.count > 0) {
        // The whole queue in one write where the kernel takes it: both pieces
        // of the ring go out together.
        const std::size_t room = kernel_room();
        if (room == 0) {
            g_comm.kernel_full = true;
            return;
        }
        auto first = queue_first_piece(g_comm.transmit_queue);
        auto second = queue_second_piece(g_comm.transmit_queue);
        if (first.size() >= room) {
            first = first.first(room);
            second = {};
        } else {
            second = second.first(std::min(second.size(), room - first.size()));
        }
        taken = serial_line_write(first, second);
    } else {
        taken = serial_line_push();
    }
    if (taken < 0) {
        service_hang_up();
        return;
    }
    if (taken > 0) ++g_comm.line_activity;
    if (g_comm.transmit_queue.count > 0) queue_drop_front(g_comm.transmit_queue, static_cast<std::size_t>(taken));
    // A paced line that was given its share waits for the kernel, not for POLLOUT.
    if (g_comm.limits.in_flight > 0 && g_comm.transmit_queue.count > 0) g_comm.kernel_full = true;
}

}   // namespace

bool service_output_waiting() {
    return g_comm.transmit_queue.count > 0 || (g_comm.is_open && !g_comm.hung_up && serial_line_output_pending());
}

bool service_line_carrier() {
    if (g_comm_signal.host_hangup != 0 && !g_comm.hung_up) service_hang_up();
    if (!g_comm.is_open) return false;
    if (!g_comm.hung_up && serial_line_dcd()) return true;
    call_carrier_lost();   // DCD low: the call ends, even if the carrier comes back
    return false;
}

void service_hold_output(bool held) {
    if (g_comm.output_held == held) return;
    g_comm.output_held = held;
    if (g_comm.is_open && !g_comm.hung_up && g_comm.limits.kernel_flow) serial_line_hold_output(held);
}

void service_hang_up() {
    g_comm.hung_up = true;
    call_carrier_lost();
    g_comm.output_held = false;
    queue_clear(g_comm.transmit_queue);   // nobody is left to read it
    service_unwatch();
}

void service_watch() {
    const bool paced = g_comm.kernel_full && !g_comm.output_held && g_comm.transmit_queue.count > 0;
    wait_service_due_within(paced && g_comm.is_open && !g_comm.hung_up ? paced_step_ms : 0);
    if (!g_comm.is_open || g_comm.hung_up) {
        service_unwatch();
        return;
    }
    // POLLOUT only while there is output the line may take now: held output,
    // a low CTS or a kernel queue holding its share would otherwise wake
    // every wait at once.
    bool want_out = !g_comm.send_blocked && !paced && !g_comm.output_held && service_output_waiting();
    short out = want_out ? POLLOUT : 0;
    if (g_comm.read_fd == g_comm.write_fd) {
        set_watch(g_comm.read_fd, g_comm.read_events, static_cast<short>(POLLIN | out));
    } else {
        set_watch(g_comm.read_fd, g_comm.read_events, POLLIN);
        set_watch(g_comm.write_fd, g_comm.write_events, out);
    }
}

void service_unwatch() {
    set_watch(g_comm.read_fd, g_comm.read_events, 0);
    if (g_comm.write_fd != g_comm.read_fd) set_watch(g_comm.write_fd, g_comm.write_events, 0);
}

void service_wait() {
    const bool cts_low = g_comm.send_blocked && !g_comm.output_held && service_output_waiting();
    wait_step(clock_ms() + (cts_low ? cts_step_ms : line_step_ms));
}

void service_judge_input() {
    if (!g_comm.is_open || g_comm.in_service || g_comm.hung_up) return;
    g_comm.in_service = true;
    service_receive();
    service_watch();
    g_comm.in_service = false;
}

void service_send_only() {
    if (!g_comm.is_open || g_comm.in_service) return;
    g_comm.in_service = true;
    if (g_comm_signal.host_hangup != 0 && !g_comm.hung_up) service_hang_up();
    if (!g_comm.hung_up) service_transmit();
    service_watch();
    g_comm.in_service = false;
}

bool com_wait_service() {
    const std::uint32_t activity = g_comm.line_activity;
    const bool was_hung_up = g_comm.hung_up;
    com_service();
    return g_comm.line_activity != activity || g_comm.hung_up != was_hung_up;
}

void com_service() {
    if (!g_comm.is_open || g_comm.in_service) return;
    g_comm.in_service = true;
    if (g_comm_signal.host_hangup != 0 && !g_comm.hung_up) service_hang_up();
    if (!g_comm.hung_up) {
        service_receive();
        if (!g_comm.hung_up) service_transmit();
    }
    service_watch();
    g_comm.in_service = false;
}
