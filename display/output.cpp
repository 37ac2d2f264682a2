#include "display/output.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "bbs/caller_log.h"
#include "bbs/pcboard_records.h"
#include "bbs/pcboard_sys_fields.h"
#include "comm/serial_port.h"
#include "core/call.h"
#include "display/colour_codes.h"
#include "display/macros.h"
#include "fatal/trace_file.h"
#include "input/key_input.h"
#include "screen/local_keyboard.h"
#include "screen/local_screen.h"
#include "sysop/sysop_keys.h"

namespace {

constexpr char bell = 7;
constexpr char carriage_return = 13;
constexpr std::uint8_t ctrl_k = 11;

// PCBOARD.SYS flags of two characters: on reads "-1", off " 0". The caller
// alarm counts as off only when its first character is a blank.
bool local_display_on() { return pcbsys_flag(pcbsys_field::display); }
bool caller_alarm_off() { return pcbsys_char(pcbsys_field::caller_alarm) == ' '; }

// Ctrl-K: the transmit and receive queues, the local type-ahead and the
// command line go, and the next output shows "^K".
void abort_output() {
    cancel_output();
    output.line_count = line_count_ctrl_k;
}

// A key beyond the type-ahead's capacity is dropped: the keys already typed
// keep their order, and the sysop sees the typing stop rather than a key
// that turns up out of turn.
void store_local_key(std::uint8_t key) {
    if (output.local_type_ahead.size() < type_ahead_capacity)
        output.local_type_ahead.push_back(static_cast<char>(key));
}

void read_local_key() {
    std::uint8_t key = local_read_key();
    if (key == 0) {
        if (key_input.sysop_keys_enabled) read_sysop_key();
    } else if (key == ctrl_k) {
        abort_output();
    } else if (key != key_lost) {
        store_local_key(key);
    }
}

void keep_current_line(std::string_view text) {
    std::string& line = output.current_line;
    if (text.front() == carriage_return) {
        line.clear();
        return;
    }
    std::size_t room = text_capacity - std::min(line.size(), text_capacity);
    line.append(text.substr(0, room));
}

}  // namespace

void emit_text(std::string_view text) {
    std::string_view out = text.substr(0, std::min(text.size(), text_capacity));
    // Our own copy when anything is to run before the text goes: the "^K"
    // and a sysop key may show texts of their own and change the string the
    // caller's view points into. On the stack, so the hot path allocates
    // nothing; and only then, so plain output is not copied once more.
    const bool aborted = output.line_count > 8000;
    const bool key_waiting = local_key_pressed();
    std::array<char, text_capacity> copy;
    if (aborted || key_waiting) {
        std::memcpy(copy.data(), out.data(), out.size());
        out = std::string_view(copy.data(), out.size());
    }
    if (aborted) {
        output.line_count = line_count_aborted;
        display_line("^K");
    }
    // Polled once per text: after the "^K" as before it.
    if (aborted ? local_key_pressed() : key_waiting) read_local_key();
    if (out.empty()) return;

    if (!call.local_connect) com_send(out);
    if (trace_is_on()) trace_write(out);
    if (output.printer_echo) printer_line(out);
    // The caller's terminal has had the bell; the sysop is spared it.
    if (out.front() == bell && caller_alarm_off()) out.remove_prefix(1);
    if (out.empty()) return;
    keep_current_line(out);
    if (local_display_on()) local_write(out);
}

void emit_char(char c) {
    emit_text(std::string_view(&c, 1));
}

void count_line() {
    std::int16_t& count = output.line_count;
    // Counting stays inside the range the count is in: 999 does not carry
    // into "stopped", a stop does not become an abort, an abort never grows
    // into a second "^K", and non-stop stays non-stop.
    if ((count >= 0 && count < line_count_stopped - 1) || count < -1) ++count;
}

namespace {

// What emit_text("\r") and emit_text("\n") do, in one pass where nothing
// can come between the two: no "^K" due, no key on the local keyboard, no
// trace or printer to write to. A Ctrl-K judged at the send of the CR
// still puts the "^K" before the LF.
void emit_line_end() {
    if (output.line_count > 8000 || trace_is_on() || output.printer_echo || local_key_pressed()) {
        emit_text("\r");
        emit_text("\n");
        return;
    }
    // Where the CR's send only queues it, nothing is judged between the two
    // (no burst, no throttle): both go in one send.
    if (call.local_connect || com_send_only_queues(2)) {
        if (!call.local_connect) com_send("\r\n");
        output.current_line.assign(1, '\n');
        if (local_display_on()) local_write("\r\n");
        return;
    }
    com_send("\r");
    if (output.line_count > 8000) {
        output.current_line.clear();
        if (local_display_on()) local_write("\r");
        emit_text("\n");
        return;
    }
    com_send("\n");
    output.current_line.assign(1, '\n');
    if (local_display_on()) local_write("\r\n");
}

}  // namespace

void new_line() {
    com_throttle();
    if (!call.dropped) carrier_present();   // a line found gone ends the call: the rest of a display stops
    emit_line_end();
    count_line();
}

void plain_text(std::string_view text) {
    emit_text(text);
}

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

void beep() {
    emit_char(bell);
}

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
    if (output.printer_echo) printer_line("\n");
    if (colour.ansi_enabled) {
        plain_text("\r\x1b[K");
    } else {
        // Measured before the CR, which empties current_line.
        int width = std::max(answer_length, 0) + static_cast<int>(output.current_line.size());
        emit_text("\r");
        emit_spaces(width);
        emit_text("\r");
    }
    default_colour();
}
