// SPDX-License-Identifier: MIT
// emit_text polls the local keyboard once (sysop keys, Ctrl-K), queues the
// bytes for the caller's line, copies them to the trace and the printer
// through the display's reactions, and writes them to the local console. A
// line end is one pass for its CR and LF wherever nothing can come between
// them (no "^K" due, no local key, no trace or printer), and one com_send of
// both where the CR's send would only queue it (com_send_only_queues: no
// burst, no throttle, no look at the caller's input); without a console the
// local screen takes its CR LF in a few steps (local_line_end).
#include "display/output.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "comm/serial_port.h"
#include "core/call.h"
#include "display/colour_codes.h"
#include "display/display_reactions.h"
#include "display/display_settings.h"
#include "display/macros.h"
#include "screen/local_keyboard.h"
#include "screen/local_screen.h"

namespace {

constexpr char bell = 7;
constexpr char carriage_return = 13;
constexpr std::uint8_t ctrl_k = 11;
// The key the key wait reads as "the call is over": typed on the local
// keyboard it is dropped, so it never ends a call.
constexpr std::uint8_t call_over_key = 227;

bool local_display_on() { return g_display_settings.screen.local_display; }

// Ctrl-K: the transmit and receive queues, the local type-ahead and the
// command line go, and the next output shows "^K".
void abort_output() {
    cancel_output();
    paging_ctrl_k();
}

// A key beyond the type-ahead's capacity is dropped: the keys already typed
// keep their order, and the sysop sees the typing stop rather than a key
// that turns up out of turn.
void store_local_key(std::uint8_t key) {
    if (g_output.local_type_ahead.size() < type_ahead_capacity)
        g_output.local_type_ahead.push_back(static_cast<char>(key));
}

void read_local_key() {
    std::uint8_t key = local_read_key();
    if (key == 0) {
        if (g_display_reactions.function_key) g_display_reactions.function_key();
    } else if (key == ctrl_k) {
        abort_output();
    } else if (key != call_over_key) {
        store_local_key(key);
    }
}

void keep_current_line(std::string_view text) {
    std::string& line = g_output.current_line;
    if (text.front() == carriage_return) {
        line.clear();
        return;
    }
    std::size_t room = text_capacity - std::min(line.size(), text_capacity);
    line.append(text.substr(0, room));
}

}   // namespace

void emit_text(std::string_view text) {
    std::string_view out = text.substr(0, std::min(text.size(), text_capacity));
    // Our own copy when anything is to run before the text goes: the "^K"
    // and a sysop key may show texts of their own and change the string the
    // caller's view points into. On the stack, so the hot path allocates
    // nothing; and only then, so plain output is not copied once more.
    const bool ctrl_k_due = paging_ctrl_k_pending();
    const bool key_waiting = local_key_pressed();
    std::array<char, text_capacity> copy;
    if (ctrl_k_due || key_waiting) {
        std::memcpy(copy.data(), out.data(), out.size());
        out = std::string_view(copy.data(), out.size());
    }
    if (ctrl_k_due) {
        g_output.paging = {paging_state::aborted, 0};
        display_line("^K");
    }
    // Polled once per text: after the "^K" as before it.
    if (ctrl_k_due ? local_key_pressed() : key_waiting) read_local_key();
    if (out.empty()) return;

    if (!g_call.local_connect) com_send(out);
    if (g_display_settings.trace_on && g_display_reactions.sent_traced) g_display_reactions.sent_traced(out);
    if (g_output.printer_echo && g_display_reactions.sent_printed) g_display_reactions.sent_printed(out);
    // The caller's terminal has had the bell; the sysop is spared it.
    if (out.front() == bell && !g_display_settings.screen.local_bell) out.remove_prefix(1);
    if (out.empty()) return;
    keep_current_line(out);
    if (local_display_on()) local_write(out);
}

void emit_char(char c) { emit_text(std::string_view(&c, 1)); }

void count_line() {
    // Counting stays inside the state it is in: a full count does not turn
    // into "stopped", a stop does not become an abort, an abort never grows
    // into a second "^K", and non-stop stays non-stop.
    paging_status& paging = g_output.paging;
    if (paging.state == paging_state::counting) {
        if (paging.count < paging_count_limit) ++paging.count;
    } else if (paging.state < paging_state::stopped) {   // non-stop or log-off
        if (paging.count < paging_non_stop_limit) ++paging.count;
    }
}

void paging_restart() { g_output.paging = {paging_state::counting, 1}; }
void paging_clear() { g_output.paging = {paging_state::counting, 0}; }
void paging_non_stop() { g_output.paging = {paging_state::non_stop, 0}; }
void paging_stop() { g_output.paging = {paging_state::stopped, 0}; }
void paging_abort() { g_output.paging = {paging_state::aborted, 0}; }
void paging_ctrl_k() { g_output.paging = {paging_state::ctrl_k_pending, 0}; }
void paging_log_off() { g_output.paging = {paging_state::logging_off, 0}; }

void paging_next_command() {
    if (g_output.paging.state == paging_state::stopped) paging_restart();
}

namespace {

// What emit_text("\r") and emit_text("\n") do, in one pass where nothing
// can come between the two: no "^K" due, no key on the local keyboard, no
// trace or printer to write to. A Ctrl-K judged at the send of the CR
// still puts the "^K" before the LF.
void emit_line_end() {
    if (paging_ctrl_k_pending() || g_display_settings.trace_on || g_output.printer_echo || local_key_pressed()) {
        emit_text("\r");
        emit_text("\n");
        return;
    }
    // Where the CR's send only queues it, nothing is judged between the two
    // (no burst, no throttle): both go in one send.
    if (g_call.local_connect || com_send_only_queues(2)) {
        if (!g_call.local_connect) com_send("\r\n");
        g_output.current_line.assign(1, '\n');
        if (local_display_on()) local_line_end();
        return;
    }
    com_send("\r");
    if (paging_ctrl_k_pending()) {
        g_output.current_line.clear();
        if (local_display_on()) local_write("\r");
        emit_text("\n");
        return;
    }
    com_send("\n");
    g_output.current_line.assign(1, '\n');
    if (local_display_on()) local_line_end();
}

}   // namespace

void new_line() {
    com_throttle();
    if (!g_call.dropped) carrier_present();   // a line found gone ends the call: the rest of a display stops
    emit_line_end();
    count_line();
}

void plain_text(std::string_view text) { emit_text(text); }

void plain_line(std::string_view text) {
    plain_text(text);
    new_line();
}

void display_text(std::string_view text) {
    if (text.find_first_of("$@") == std::string_view::npos) {
        emit_text(text);
        return;
    }
    std::string work(text.substr(0, text_capacity));
    expand_macros(work);
    emit_text(work);
}

void display_line(std::string_view text) {
    display_text(text);
    new_line();
}

void beep() { emit_char(bell); }

void emit_spaces(int count) {
    static constexpr std::array<char, text_capacity> spaces = [] {
        std::array<char, text_capacity> blank{};
        blank.fill(' ');
        return blank;
    }();
    if (count <= 0) return;
    emit_text(std::string_view(spaces.data(), std::min<std::size_t>(static_cast<std::size_t>(count), text_capacity)));
}

void erase_line(int answer_length) {
    if (g_output.printer_echo && g_display_reactions.sent_printed) g_display_reactions.sent_printed("\n");
    if (g_colour.ansi_enabled) {
        plain_text("\r\x1b[K");
    } else {
        // Measured before the CR, which empties current_line.
        int width = std::max(answer_length, 0) + static_cast<int>(g_output.current_line.size());
        emit_text("\r");
        emit_spaces(width);
        emit_text("\r");
    }
    default_colour();
}
