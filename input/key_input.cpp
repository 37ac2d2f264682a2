// SPDX-License-Identifier: MIT
#include "input/key_input.h"

#include <array>
#include <optional>

#include "comm/serial_port.h"
#include "core/call.h"
#include "core/file_layer.h"
#include "core/waits.h"
#include "display/output.h"
#include "input/key_wait.h"
#include "platform/clock.h"
#include "screen/local_keyboard.h"
#include "screen/local_screen.h"

namespace {

void log_line(std::string_view text) {
    if (g_input_reactions.caller_log) g_input_reactions.caller_log(text, true);
}

void check_time() {
    if (g_input_reactions.time_check) g_input_reactions.time_check();
}

void redraw_status() {
    if (g_input_reactions.status_line) g_input_reactions.status_line();
}

void redraw_moved_status() {
    if (g_input_reactions.status_line_moved) g_input_reactions.status_line_moved();
}

constexpr std::uint16_t carrier_second_look_ms = 1000;

// "Carrier Lost ...", once for a loss the serial level recorded while the
// call was on. Settled first: the report's own line and the second look's
// wait may look at the carrier again.
void report_carrier_loss() {
    if (g_call.carrier != carrier_state::lost) return;
    settle_carrier_loss();
    if (g_key_input.shutdown_done) return;   // shutdown has closed the call: nobody to tell
    // A second look only decides whether the loss is reported: a carrier
    // that went away and came back still ends the call. A line whose
    // hang-up is final has no carrier that could come back.
    if (!com_hangup_is_final()) delay_ms(carrier_second_look_ms);
    if (!carrier_present() && (g_call.exit_reason == '-' || g_call.exit_reason == 'N')) {
        new_line();
        log_line("Carrier Lost ...");
    }
}

// Idle seconds of each minute at which the status line is redrawn (and, near
// the limit, the caller is warned with a beep).
constexpr std::array<std::int32_t, 4> status_seconds = {2, 30, 55, 58};
constexpr std::int32_t idle_restart_above_seconds = 9999;
constexpr std::int32_t warn_below_seconds = 90;

bool is_status_second(std::int32_t second) {
    for (std::int32_t s : status_seconds)
        if (second % 60 == s) return true;
    return false;
}

// The latest status second in (last, elapsed], or -1. Normally elapsed itself:
// the wait wakes on those seconds; a late wake still does the work once.
std::int32_t status_second_passed(std::int32_t last, std::int32_t elapsed) {
    std::int32_t first = last + 1 > elapsed - 59 ? last + 1 : elapsed - 59;
    for (std::int32_t s = elapsed; s >= first; --s)
        if (is_status_second(s)) return s;
    return -1;
}

// One character of the sysop's input file; nothing at its end or at Ctrl-Z.
std::optional<std::uint8_t> input_file_char() {
    text_file& file = g_key_input.input_file;
    if (file.handle < 0 || file.mode != text_mode::input) return std::nullopt;
    if (file.position >= file.end) {
        int got = dos_read(static_cast<std::int16_t>(file.handle), file.buffer.data(),
                           static_cast<std::uint16_t>(file.buffer.size()));
        if (got <= 0) return std::nullopt;
        file.position = 0;
        file.end = static_cast<std::uint16_t>(got);
    }
    std::uint8_t c = file.buffer[file.position];
    if (c == 26) return std::nullopt;
    ++file.position;
    return c;
}

void close_input_file() {
    if (g_key_input.input_file.mode != text_mode::closed) text_close(g_key_input.input_file);
    g_key_input.input_from_file = false;
}

// A key from the local keyboard, read once local_key_pressed said so.
std::uint8_t local_key() {
    g_key_input.key_from_remote = false;
    std::uint8_t key = local_read_key();
    if (key == 0 && g_key_input.sysop_keys_enabled) {
        if (g_input_reactions.sysop_key) g_input_reactions.sysop_key();
        return key_none;
    }
    return key == key_lost ? key_none : key;
}

// The next moment anything in the idle loop falls due: a status second, the
// idle limit, or the turn of the wall-clock minute (the time-limit check).
std::uint32_t idle_deadline(std::uint32_t start_ms, std::int32_t elapsed, std::int32_t limit) {
    std::int32_t next = elapsed + 1;
    while (!is_status_second(next) && !(limit > 0 && next == limit)) ++next;
    std::uint32_t deadline = start_ms + static_cast<std::uint32_t>(next) * 1000u;
    std::uint32_t minute = clock_ms() + ms_to_next_minute();
    return static_cast<std::int32_t>(minute - deadline) < 0 ? minute : deadline;
}

std::uint8_t wait_for_key() {
    // Computed in 16 bits as the door always has: from 547 minutes on the
    // seconds wrap, negative (no limit) or, from 1093 minutes, round to a
    // short limit again.
    const auto limit = static_cast<std::int16_t>(60 * g_input_settings.keyboard_timeout_minutes);
    std::uint32_t start_ms = clock_ms();
    std::int32_t last = 0;
    for (;;) {
        check_time();
        notice_hangup();
        if (g_call.dropped) return key_lost;
        if (local_key_pressed()) {
            wait_input_taken();
            return local_key();
        }
        if (paging_aborted()) return key_abort;
        if (!g_call.local_connect) {
            g_key_input.key_from_remote = true;
            if (!carrier_present()) {
                check_carrier();
                if (!carrier_present()) return key_lost;
            }
            if (com_char_ready()) {
                std::uint8_t byte = com_get_char();
                if (byte != key_lost) return byte;
                continue;
            }
        }
        // Idle time runs on the monotonic clock: midnight and clock changes
        // neither fire the limit early nor hold it off.
        std::uint32_t now = clock_ms();
        auto elapsed = static_cast<std::int32_t>((now - start_ms) / 1000u);
        if (elapsed > idle_restart_above_seconds) {
            elapsed = 0;
            start_ms = now;
        }
        if (elapsed == last) {
            wait_for_input(idle_deadline(start_ms, elapsed, limit));
            // The sysop's terminal changed size: the status line moves with it.
            if (console_follow_terminal()) redraw_moved_status();
            continue;
        }
        if (limit > 0 && elapsed >= limit) {
            keyboard_timeout();
            return key_lost;
        }
        if (std::int32_t second = status_second_passed(last, elapsed); second >= 0) {
            redraw_status();
            if (elapsed >= 55 && g_key_input.chat_active) start_ms = now;   // chat never times out
            if (limit > 0 && limit - second < warn_below_seconds) beep();
        }
        last = elapsed;
    }
}

std::uint8_t next_key() {
    if (std::uint8_t key; take_type_ahead_key(key)) {
        g_key_input.key_from_remote = false;
        return key;
    }
    if (g_key_input.input_from_file) {
        if (std::optional<std::uint8_t> c = input_file_char()) {
            g_key_input.key_from_remote = false;
            return *c;
        }
        close_input_file();
    }
    com_flush();
    com_xoff_is_a_key();   // Ctrl-S is an ordinary key while the caller types
    return wait_for_key();
}

}   // namespace

std::uint8_t wait_key() {
    const char remembered = g_key_input.activity_code;
    std::uint8_t key = next_key();
    set_activity(remembered);   // puts back a code a sysop function changed meanwhile
    return key;
}

bool key_ready() {
    if (local_key_pressed() || !g_output.local_type_ahead.empty()) return true;
    if (g_call.local_connect) return false;
    return com_char_ready() || !carrier_present();
}

std::uint8_t wait_key_timed(std::uint16_t timeout_ms) {
    const std::uint32_t end_ms = clock_ms() + timeout_ms;
    for (;;) {
        if (key_ready()) return wait_key();
        if (static_cast<std::int32_t>(end_ms - clock_ms()) <= 0) return key_none;
        wait_for_input(end_ms);
    }
}

bool output_wait_must_end(std::uint32_t, std::uint32_t still_ms) {
    // A report made below may need room in a full queue: that inner wait
    // gives up at once rather than wait on the wait it is part of.
    if (g_key_input.output_wait_checking) return true;
    if (g_call.carrier == carrier_state::lost) {
        g_key_input.output_wait_checking = true;
        report_carrier_loss();
        g_key_input.output_wait_checking = false;
    }
    if (g_call.dropped) {
        if (g_key_input.output_given_up) return true;
        g_key_input.output_given_up = still_ms >= stalled_output_ms;
        return g_key_input.output_given_up;
    }
    g_key_input.output_wait_checking = true;
    check_time();
    notice_hangup();
    // The idle limit counts while nothing leaves: a caller holding output
    // with Ctrl-S is not reading, whatever the door has queued.
    const auto limit = static_cast<std::int16_t>(60 * g_input_settings.keyboard_timeout_minutes);
    if (!g_call.dropped && limit > 0 && still_ms / 1000u >= static_cast<std::uint32_t>(limit)) keyboard_timeout();
    g_key_input.output_wait_checking = false;
    return g_call.dropped;
}

void keyboard_timeout() {
    new_line();
    log_line("Keyboard Time Expired!");
    end_call();
}

void check_carrier() {
    if (g_call.local_connect) return;
    // A failure at start-up before the line is open (PCBOARD.DAT missing, say)
    // has no caller to lose: its report must not begin with "Carrier Lost".
    if (!g_comm.open_tried) return;
    // The serial level records a line it finds gone; a line that could not
    // be opened has no carrier either.
    if (!carrier_present()) call_carrier_lost();
    report_carrier_loss();
}

bool notice_hangup() {
    // The host hung up (SIGHUP, SIGTERM): the line already reads as gone, so
    // the carrier check reports it as any lost carrier is reported.
    if (g_call_hangup_signal != 0 && !g_call.dropped) check_carrier();
    report_carrier_loss();
    if (g_call_hangup_signal != 0) end_call();
    return g_call.dropped;
}

void set_activity(char code) {
    if (code == g_key_input.activity_code) return;
    g_key_input.activity_code = code;
    redraw_status();
}

void set_input_settings(const input_settings_state& settings) { g_input_settings = settings; }

void set_input_reactions(const input_reactions_state& reactions) { g_input_reactions = reactions; }

void set_shutdown_done(bool done) { g_key_input.shutdown_done = done; }

void set_chat_active(bool active) { g_key_input.chat_active = active; }

bool open_input_file(std::string_view name) {
    assign_file(g_key_input.input_file, name);
    g_key_input.input_from_file = text_try_reset(g_key_input.input_file) == 0;
    return g_key_input.input_from_file;
}

void close_input_file() {
    text_close(g_key_input.input_file);
    g_key_input.input_from_file = false;
}
