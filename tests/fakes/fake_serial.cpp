// SPDX-License-Identifier: MIT
#include "tests/fakes/fake_serial.h"
#include <algorithm>
#include <limits>
#include <optional>
#include "platform/serial_line.h"
#include "tests/fakes/fake_clock.h"

namespace {

// Plays the caller's line in memory. Fed bytes are read from a moving position; written bytes go
// straight to sent or, at a set speed, first into kernel, from which drain_kernel moves them on.
// No timer runs: the queue catches up with the fake clock when a function calls drain_kernel.
// fake_serial_reset starts from a closed line and registers it with the fake wait.
constexpr int fake_fd = 1000;   // never a real descriptor

struct fake_serial_state {
    bool open = false;
    std::string open_name;
    std::string fail_reason;   // non-empty: the next open fails
    std::string error;
    std::string fed;
    std::size_t read_pos = 0;
    std::string sent;
    bool carrier = true;
    std::optional<std::uint32_t> carrier_back_ms;   // a dropped carrier returns at this time
    bool hung_up = false;
    bool cts = true;
    bool dtr = false;
    // Counts down as bytes are taken; the largest value stands for no limit.
    std::size_t room = std::numeric_limits<std::size_t>::max();
    int writes = 0;
    serial_line_kind kind = serial_line_kind::serial_port;
    int reads = 0;
    int largest_write = 0;
    std::uint32_t speed_bps = 0;
    std::string kernel;   // written, not yet on the wire (at a speed only)
    // Bits the line has had time for but not yet used; less than a whole byte is carried to the
    // next drain.
    std::uint64_t wire_credit_bits = 0;
    std::uint32_t last_drain_ms = 0;
    std::size_t most_unsent = 0;
    bool kernel_held = false;
    int discards = 0;
    std::string reply_trigger;   // once sent, reply is fed
    std::string reply;
    std::string terminal_type;
    bool type_awaited = false;
    serial_line_window window;
};
fake_serial_state fake_serial;

// The kernel's queue goes onto the wire at the line's speed as the clock moves.
void drain_kernel() {
    const std::uint32_t now = clock_ms();
    // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFFB to 5 is
    // 10 ms.
    const std::uint32_t elapsed = now - fake_serial.last_drain_ms;
    // Moved on before the return below, so time spent held or without a speed never turns into
    // credit.
    fake_serial.last_drain_ms = now;
    if (fake_serial.speed_bps == 0 || fake_serial.kernel_held) return;
    // At 9600 bps, 100 ms earn 960 bits, or 96 bytes. A single millisecond earns 9 bits and sends
    // nothing, but two make 18: one byte, with 8 bits kept. The product is taken in 64 bits, as
    // 500000 ms at that speed would not fit in 32.
    fake_serial.wire_credit_bits += std::uint64_t{elapsed} * fake_serial.speed_bps / 1000;
    std::size_t bytes = static_cast<std::size_t>(fake_serial.wire_credit_bits / 10);
    bytes = std::min(bytes, fake_serial.kernel.size());
    fake_serial.wire_credit_bits -= bytes * 10;
    // Tested before the erase below, so credit left by the drain that empties the queue goes at
    // the next one; serial_line_write drains before it adds bytes, so they cannot use it.
    if (fake_serial.kernel.empty()) fake_serial.wire_credit_bits = 0;   // an idle line saves nothing up
    fake_serial.sent.append(fake_serial.kernel, 0, bytes);
    fake_serial.kernel.erase(0, bytes);
}

// A hang-up is an event a wait sees, as poll() reports POLLHUP.
bool fed_bytes_waiting() {
    // A closed line never wakes a wait, even with bytes unread.
    return fake_serial.open && (fake_serial.hung_up || fake_serial.read_pos < fake_serial.fed.size());
}

}   // namespace

void fake_serial_reset() {
    fake_serial = {};
    // fake_clock_reset forgets the watched sources, so this reset has to come after it.
    fake_wait_watch(fed_bytes_waiting);
}

void fake_serial_feed(std::string_view bytes) { fake_serial.fed.append(bytes); }
std::string fake_serial_sent() {
    drain_kernel();
    return fake_serial.sent + fake_serial.kernel;
}
void fake_serial_clear_sent() {
    drain_kernel();
    fake_serial.sent.clear();
    // Both parts go, because fake_serial_sent joins them.
    fake_serial.kernel.clear();
}
int fake_serial_reads() { return fake_serial.reads; }
int fake_serial_largest_write() { return fake_serial.largest_write; }
void fake_serial_set_speed(std::uint32_t bps) {
    fake_serial.speed_bps = bps;
    // Counting starts now; otherwise the time since the last drain would be credited at the new
    // speed.
    fake_serial.last_drain_ms = clock_ms();
}
std::string fake_serial_on_wire() {
    drain_kernel();
    return fake_serial.sent;
}
std::size_t fake_serial_most_unsent() { return fake_serial.most_unsent; }
bool fake_serial_kernel_held() { return fake_serial.kernel_held; }
int fake_serial_kernel_discards() { return fake_serial.discards; }
void fake_serial_set_carrier(bool present) {
    fake_serial.carrier = present;
    // Cancels a planned return, so a carrier set low here stays low.
    fake_serial.carrier_back_ms.reset();
}
void fake_serial_drop_carrier_until(std::uint32_t back_ms) {
    fake_serial.carrier = false;
    fake_serial.carrier_back_ms = back_ms;
}
void fake_serial_hang_up() { fake_serial.hung_up = true; }
void fake_serial_set_cts(bool present) { fake_serial.cts = present; }
void fake_serial_set_room(std::size_t bytes) { fake_serial.room = bytes; }
void fake_serial_fail_open(std::string_view reason) { fake_serial.fail_reason = reason; }
bool fake_serial_dtr() { return fake_serial.dtr; }
int fake_serial_writes() { return fake_serial.writes; }
bool fake_serial_is_open() { return fake_serial.open; }
std::string fake_serial_open_name() { return fake_serial.open_name; }
std::size_t fake_serial_unread() { return fake_serial.fed.size() - fake_serial.read_pos; }
void fake_serial_set_kind(serial_line_kind kind) { fake_serial.kind = kind; }

void fake_serial_reply_to(std::string_view trigger, std::string_view reply) {
    fake_serial.reply_trigger = trigger;
    fake_serial.reply = reply;
}

void fake_serial_set_terminal_type(std::string_view name) {
    fake_serial.terminal_type = name;
    fake_serial.type_awaited = false;
}
void fake_serial_await_terminal_type() { fake_serial.type_awaited = true; }
void fake_serial_set_window(std::uint16_t columns, std::uint16_t rows) { fake_serial.window = {columns, rows}; }

bool serial_line_open(std::string_view name) {
    fake_serial.open_name = name;
    if (!fake_serial.fail_reason.empty()) {
        fake_serial.error = fake_serial.fail_reason;
        // The failure is used up, so a second try opens the line.
        fake_serial.fail_reason.clear();
        return false;
    }
    fake_serial.open = true;
    return true;
}

// Only the open flag changes; a test can still read what was sent, and DTR, after the close.
void serial_line_close() { fake_serial.open = false; }
serial_line_kind serial_line_type() { return fake_serial.open ? fake_serial.kind : serial_line_kind::none; }
std::string serial_line_error() { return fake_serial.error; }
int serial_line_read_fd() { return fake_serial.open ? fake_fd : -1; }
int serial_line_write_fd() { return fake_serial.open ? fake_fd : -1; }

int serial_line_read(std::span<std::uint8_t> buffer) {
    // Counted before the check, so reads of a closed or hung-up line count too.
    ++fake_serial.reads;
    if (!fake_serial.open || fake_serial.hung_up) return -1;
    // read_pos never passes the end of fed, so the subtraction cannot wrap; with nothing unread
    // the call returns 0, not an error.
    std::size_t count = std::min(buffer.size(), fake_serial.fed.size() - fake_serial.read_pos);
    std::copy_n(fake_serial.fed.begin() + static_cast<std::ptrdiff_t>(fake_serial.read_pos), count, buffer.begin());
    fake_serial.read_pos += count;
    return static_cast<int>(count);
}

int serial_line_write(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second) {
    if (!fake_serial.open || fake_serial.hung_up) return -1;
    // Time that has passed is settled first, so the new bytes get no credit from before they were
    // written.
    drain_kernel();
    std::string& into = fake_serial.speed_bps > 0 ? fake_serial.kernel : fake_serial.sent;
    std::size_t taken = 0;
    for (auto piece : {first, second}) {
        // The second piece gets the room the first one left: with room 5 and pieces of 3 and 4
        // bytes, 3 and then 2 are taken.
        std::size_t count = std::min(piece.size(), fake_serial.room);
        into.append(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(count));
        fake_serial.room -= count;
        taken += count;
    }
    if (taken > 0) ++fake_serial.writes;
    fake_serial.largest_write = std::max(fake_serial.largest_write, static_cast<int>(taken));
    fake_serial.most_unsent = std::max(fake_serial.most_unsent, fake_serial.kernel.size());
    // Searches all that into holds, not just this write, so a trigger split over two writes is
    // found while both parts are still there.
    if (!fake_serial.reply_trigger.empty() && into.find(fake_serial.reply_trigger) != std::string::npos) {
        fake_serial.fed += fake_serial.reply;
        fake_serial.reply_trigger.clear();
    }
    return static_cast<int>(taken);
}

bool serial_line_output_pending() { return false; }
int serial_line_push() { return fake_serial.open && !fake_serial.hung_up ? 0 : -1; }
std::size_t serial_line_unsent() {
    drain_kernel();
    return fake_serial.kernel.size();
}
std::uint32_t serial_line_speed_bps() { return fake_serial.speed_bps; }
void serial_line_hold_output(bool held) {
    // Settles the time so far under the old state: bytes due before a hold still go out, and a
    // held stretch earns nothing on release.
    drain_kernel();
    fake_serial.kernel_held = held;
}
void serial_line_discard_output() {
    // What the clock had already let onto the wire stays sent; only the rest is lost.
    drain_kernel();
    fake_serial.kernel.clear();
    ++fake_serial.discards;
}
bool serial_line_dcd() {
    // The return is noticed when the line is asked: with 500 planned, it is low at 499 ms and up
    // at 500.
    if (fake_serial.carrier_back_ms && clock_ms() >= *fake_serial.carrier_back_ms) fake_serial_set_carrier(true);
    return fake_serial.open && fake_serial.carrier && !fake_serial.hung_up;
}
bool serial_line_cts() { return fake_serial.cts; }
void serial_line_set_dtr(bool on) { fake_serial.dtr = on; }
serial_line_window serial_line_window_size() { return fake_serial.window; }
std::string serial_line_terminal_type() { return fake_serial.terminal_type; }
bool serial_line_terminal_type_awaited() { return fake_serial.type_awaited; }
