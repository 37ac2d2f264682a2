// SPDX-License-Identifier: MIT
// Keys from every source, the idle time-out, the carrier watch, and the
// end-of-call modem work.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/text_file.h"

// Reserved key values: none of them is ever a typed character.
inline constexpr std::uint8_t key_lost = 227;   // call over: carrier gone, idle, the call ended
inline constexpr std::uint8_t key_none = 255;   // nothing usable (a sysop key ran, time ran out)
inline constexpr std::uint8_t key_abort = 11;   // output cancelled or the prompt must be redrawn

struct key_input_state {
    bool input_from_file = false;        // keys come from input_file (Alt-I switches it)
    text_file input_file;                // opened for reading by the sysop's Alt-I
    bool key_from_remote = false;        // the last key came from the caller
    bool sysop_keys_enabled = true;      // a local extended key goes to the sysop key handler
    char activity_code = '0';            // shown on the status line
    bool chat_active = false;            // sysop chat is running
    bool shutdown_done = false;          // shutdown has closed the call: carrier loss goes unreported
    bool output_wait_checking = false;   // output_wait_must_end's re-entry guard
    bool output_given_up = false;        // after the call ended, output stood still too long
};

inline key_input_state g_key_input;
inline void key_input_reset() { g_key_input = {}; }

// What the keys and the line editor need from PCBoard's files, handed down
// by start-up once they are read (set_input_settings).
struct input_settings_state {
    std::int16_t keyboard_timeout_minutes = 0;   // the idle limit; 0 none
    bool input_filter_off = false;               // the line editor takes control codes and accented letters
    bool accept_escape = false;                  // Esc is a character in a field that ends by itself
};
inline input_settings_state g_input_settings;
inline void input_settings_reset() { g_input_settings = {}; }
void set_input_settings(const input_settings_state& settings);

// What the keys and the line editor run for the levels above them (the caller
// log, the time limits, the status line, the sysop's keys, a chat request):
// installed once at start-up (set_input_reactions); key_input_reset leaves
// them. One not installed is skipped.
struct input_reactions_state {
    void (*caller_log)(std::string_view text, bool show) = nullptr;
    void (*time_check)() = nullptr;           // the time-limit check, at every pass of a wait
    void (*status_line)() = nullptr;          // redraws the status line's current page
    void (*status_line_moved)() = nullptr;    // redraws it after the sysop's terminal changed size
    void (*sysop_key)() = nullptr;            // reads and runs a sysop key (an extended local key)
    void (*disconnect_warning)() = nullptr;   // before each key of a line: the warning near the time limit
    void (*chat_request)() = nullptr;         // as a line starts: another node's chat request
};
inline input_reactions_state g_input_reactions;
void set_input_reactions(const input_reactions_state& reactions);

// The next key from local type-ahead, the input file, the local keyboard or
// the caller. Blocks (in the platform wait, never spinning) until a key,
// key_none, key_abort or key_lost; meanwhile runs the time-limit check,
// watches the carrier, counts idle time and redraws the status line.
std::uint8_t wait_key();
// A key is waiting locally or (unless the caller is local) from the caller,
// or the carrier is gone. The input file is not looked at.
bool key_ready();
// wait_key once key_ready turns true within `timeout_ms`; key_none when it does not.
std::uint8_t wait_key_timed(std::uint16_t timeout_ms);

// The serial driver's guard for its waits for output to leave (installed by
// start-up as g_comm.drain_guard): the time-limit check and the idle limit run
// as in the wait for a key, and end the call (and the wait). Once the call
// has ended, output that has not moved for stalled_output_ms is given up,
// and so is every later wait: the log-off goes on without the caller. (The
// fatal road installs its own guard that gives up the same way.)
inline constexpr std::uint32_t stalled_output_ms = 10000;
bool output_wait_must_end(std::uint32_t waited_ms, std::uint32_t still_ms);

// Ends the call for idleness: "Keyboard Time Expired!" shown and logged.
void keyboard_timeout();
// Looks at the carrier: a line gone (or never opened) ends the call, and a
// loss the call record holds unreported is reported, "Carrier Lost ..." in
// the caller log, after a second look of a second on a line whose carrier
// can come back. Reported once, and not after shutdown or a game's exit.
void check_carrier();
// Reports a loss the serial level recorded (as check_carrier does) and, when
// the host has hung up (call_hangup_signal), ends the call as a lost carrier
// does. Cheap: waits and output call it every time. Returns g_call.dropped.
bool notice_hangup();
// Stores the status-line activity code; redraws the status line when it changed.
void set_activity(char code);

// Shutdown has closed the call (true), or a new call starts (false): carrier
// loss after the close goes unreported.
void set_shutdown_done(bool done);
// Sysop chat runs, or ended.
void set_chat_active(bool active);
// Keys come from the named file from now on, when it opens (Alt-I); false
// when it does not, and keys come as before.
bool open_input_file(std::string_view name);
// Keys no longer come from the input file; it is closed.
void close_input_file();
