// SPDX-License-Identifier: MIT
// The caller's serial line: one set of operations over two paths, the
// queued "direct" path and the byte-at-a-time BIOS path. What an interrupt
// handler did on a PC is the service step, com_service(): it reads what has
// arrived, judges each byte (XOFF, Ctrl-K, 227) and writes what the line
// will take, without blocking. It runs at every serial operation and, as a
// service of the wait loop (core/waits.h), after every wait step. A line
// found gone (EOF, a reset, DCD low) ends the call through the call record.
#pragma once
#include <array>
#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::uint16_t serial_queue_size = 3000;
inline constexpr std::uint16_t send_throttle_above = 2700;   // com_send waits first
inline constexpr std::uint16_t throttle_down_to = 2400;      // com_throttle waits while above
inline constexpr std::uint8_t xoff_key = 19;                 // Ctrl-S
inline constexpr std::uint8_t cancel_key = 11;               // Ctrl-K
inline constexpr std::uint8_t lost_key = 227;                // the door's key for a lost call

// A ring of bytes.size() bytes (serial_queue_size unless the line chose
// more): `tail` is the next byte to take, `count` the bytes held. (The head,
// the next free slot, is tail + count.)
struct serial_queue {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(serial_queue_size);
    std::uint16_t tail = 0;
    std::uint16_t count = 0;
};

// Asked at every pass of a wait for queued output to leave (the flush before
// a prompt, the throttle, a full queue), with how long this wait has run and
// how long nothing has left the queue: true ends the wait. The key input
// installs it, so the time limit and the idle limit end such a wait as they
// end the wait for a key; without it only a lost carrier does.
using drain_guard_fn = bool (*)(std::uint32_t waited_ms, std::uint32_t still_ms);

// How output leaves on the line that is open, chosen by com_open. A serial
// port keeps the 3000-byte queue with its limits; at a known speed the kernel
// is given no more than about 50 ms of text at a time, and Ctrl-S and Ctrl-K
// reach the kernel's own queue, so a held or cancelled display stops at once.
// A socket, a pty or a pipe, whose kernel takes all it can, gets a 64 KiB
// queue and writes of that size.
struct send_limits {
    std::uint16_t throttle_above = send_throttle_above;    // com_send waits first
    std::uint16_t throttle_down_to = ::throttle_down_to;   // com_throttle waits while above
    std::uint16_t burst = 2048;                            // com_send writes once this much is queued
    std::uint16_t in_flight = 0;                           // bytes the kernel may hold unsent; 0: as many as it takes
    bool kernel_flow = false;                              // Ctrl-S, its release and Ctrl-K act on the kernel's queue
};

// What Ctrl-K does above the line. comm_reset leaves them: they are
// installed once, at start-up, by the levels they belong to.
using cancel_reaction_fn = void (*)();
struct comm_reactions_state {
    std::array<cancel_reaction_fn, 4> on_cancel{};
};
inline comm_reactions_state g_comm_reactions;

struct comm_state {
    drain_guard_fn drain_guard = nullptr;
    // Settings, filled by start-up before com_open.
    std::uint8_t comm_port = 0;          // COM1..COM8; 0 = no port (forced when local_connect)
    bool ignore_cts = false;             // send without waiting for CTS
    bool strip_high_bit = false;         // graphics mode '7': received bytes cut to 7 bits (direct path)
    std::uint8_t xoff_char = xoff_key;   // 19 from every send on; 255 while wait_key waits

    // Set by com_open from g_call.bios_serial; com_close sets g_call.bios_serial again.
    bool direct_path = false;
    bool is_open = false;              // the line is open (a port was selected and opened)
    bool open_tried = false;           // com_open has run: before it there is no carrier to miss
    std::uint16_t port_base = 65535;   // from COMBASE or the port table; kept for the record
    std::uint8_t port_irq = 0;
    std::string line_name;    // the line start-up chose (-H, a drop file); empty: COMDEV
    std::string device;       // the line opened: line_name, COMDEV or /dev/ttyS{n-1}
    std::string open_error;   // why the line could not be opened, for the log
    std::string line_error;   // the reason alone: "descriptor not open: Bad file descriptor"

    serial_queue receive_queue;
    serial_queue transmit_queue;
    send_limits limits;
    bool output_held = false;          // the caller sent xoff_char; the next byte releases
    bool hung_up = false;              // the other side hung up: no carrier from now on
    bool in_service = false;           // keeps the service step from running inside itself
    bool send_blocked = false;         // the last service step found output held or CTS low
    std::uint32_t line_activity = 0;   // reads and writes that moved bytes, to tell a wake-up's cause
    bool kernel_full = false;          // the last service step found the kernel holding its share (in_flight)
    int read_fd = -1;                  // descriptors registered with the wait
    int write_fd = -1;
    short read_events = 0;   // what the wait watches on them now
    short write_events = 0;
};

inline comm_state g_comm;
void comm_reset();   // forgets the state; does not touch the line
// Start-up's choice of the line, before com_open reads it: the line named
// (empty: COMDEV), the port (0: none), and how the line is driven.
void set_line_settings(std::string line_name, std::uint8_t comm_port, bool ignore_cts, bool strip_high_bit);
// The guard of every wait for output to leave (start-up's; the fatal road's
// from its start on).
inline void set_drain_guard(drain_guard_fn guard) { g_comm.drain_guard = guard; }

// Set from a signal handler when the host says the caller is gone (SIGHUP,
// SIGTERM): the next serial operation sees no carrier, and no wait for
// output holds the node.
struct comm_signal_state {
    volatile std::sig_atomic_t host_hangup = 0;
};
inline comm_signal_state g_comm_signal;
void com_host_hangup();   // async-signal-safe

// Opens the line that comm_port names (COMDEV, else /dev/ttyS{n-1}) on the path
// g_call.bios_serial chooses. Without a usable line comm_port becomes 0 and the
// door runs without a port.
void com_open();
// Drains the output (while the caller is there), restores the line, and sets
// g_call.bios_serial. A second call does nothing.
void com_close();
void com_send(std::string_view text);
// True when com_send of `size` bytes that the caller's character set leaves
// as they are (CR, LF) would only queue them: no throttle, no burst written,
// no look at the caller's input; or when there is no line to send to.
bool com_send_only_queues(std::size_t size);
bool com_char_ready();
std::uint8_t com_get_char();   // waits for a byte; lost_key (227) once the carrier is gone
bool carrier_present();
void com_flush();      // waits until all queued output is sent, or the carrier is gone
void com_throttle();   // waits while more than 2400 bytes are queued, or until the carrier is gone
void com_dtr_off();    // on a socket: the caller is hung up
void com_dtr_on();
// A hang-up on this line is final: a socket, a pty or a pipe cannot get its
// caller back, and has no DTR to hold low. A modem's carrier can blink.
bool com_hangup_is_final();
// Ctrl-K: empties both queues (and the kernel's, where it keeps one), then
// runs the cancel reactions the levels above installed.
void cancel_output();
// Adds a reaction to Ctrl-K: the levels above clear their own state with it
// (the display its paging state and type-ahead, the line editor its command
// line). Installed once at start-up; the same reaction twice runs once.
void com_on_cancel(cancel_reaction_fn reaction);
// While the door waits for a key, Ctrl-S is a key like any other; the next
// send makes it the caller's XOFF again.
inline void com_xoff_is_a_key() { g_comm.xoff_char = 255; }
// The service step as the wait loop runs it after each wake-up: true when
// it moved bytes or found the line gone (the wake-up was the line's).
bool com_wait_service();
// The rows of the caller's window as its line last told them (telnet NAWS);
// 0 when it has not.
std::uint16_t com_window_rows();
