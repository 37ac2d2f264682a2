// SPDX-License-Identifier: MIT
// Orvane's public calls (include/orvane/), each carried out by the toolkit's
// levels below: the door's way in hands out text, numbers and flags only.
#include <orvane/door.h>
#include <orvane/version.h>

#include <algorithm>
#include <optional>

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/records/user_record_fields.h"
#include "bbs/services/caller_log.h"
#include "bbs/services/time_limits.h"
#include "bbs/state/door_state.h"
#include "comm/caller_charset.h"
#include "core/call.h"
#include "core/file_layer.h"
#include "core/file_lock.h"
#include "core/text_file.h"
#include "core/text_utils.h"
#include "core/waits.h"
#include "display/colour_codes.h"
#include "display/display_files.h"
#include "display/more_prompt.h"
#include "display/output.h"
#include "fatal/fatal_error.h"
#include "fatal/sysop_lines.h"
#include "input/command_words.h"
#include "input/key_input.h"
#include "input/line_input.h"
#include "platform/clock.h"
#include "platform/fault_writer.h"
#include "program/call_end.h"
#include "program/startup.h"
#include "screen/local_screen.h"

namespace {

// The text driver's code for a line that should hold a number and does not.
constexpr int io_invalid_number = 106;
// A replaced file is held whole until the close, so a full disk fails there,
// where the half-made file is removed, not at a line in between. The game's
// files (twenty scores, a bulletin) stay well inside.
constexpr std::uint16_t whole_file_buffer = 65535;

}   // namespace

namespace orvane {

const char* version() { return ORVANE_VERSION_STRING; }

void open_door(int argc, char** argv, const door_info& info) {
    door_units_init(argc, argv, {info.title, info.version, info.config_file, info.config_file_optional});
}

void start_call() { door_startup(); }

void leave_door() { door_exit(); }

void set_door_name(std::string_view name) {
    store_door_name(name);
    fault_report_prepare();
}

std::string door_config_file() { return g_door.config_file_name; }

std::string caller_name() { return caller_text(user_raw(user_field::name)); }

// The USERS record as PCBoard or a host left it: the caller's text only.
std::string caller_full_name() { return caller_text(user_text(user_field::name)); }

std::string caller_first_name() { return g_door.first_name; }

std::string caller_alias() { return g_door.alias.empty() ? caller_full_name() : g_door.alias; }

std::string caller_city() { return caller_text(user_text(user_field::city)); }

int caller_security() { return g_door.security_level; }

int caller_node() {
    const std::optional<std::int32_t> node = whole_number(g_pcbdat.node_text);
    return node && *node > 0 ? *node : 0;
}

bool caller_uses_ansi() { return g_pcb.graphics_mode == 'Y'; }

charset caller_charset() { return ::g_charset.charset == caller_charset::utf8 ? charset::utf8 : charset::cp437; }

int caller_page_length() { return user_byte(user_field::page_length); }

int minutes_left() { return ::minutes_left(); }

// A carrier lost during the game's output is reported here, before the game
// goes on to anything else.
bool call_ended() { return notice_hangup(); }

void log_off_caller() { end_call('G'); }

void show_time_left(bool with_used) { show_time(with_used); }

void note_in_caller_log(std::string_view text, bool show) { log_message(text, show); }

day_time day_time_now() {
    const wall_time now = clock_now();
    return {now.hour, now.minute, now.second, now.hundredths};
}

std::string date_now_text() { return date_text(); }

std::string time_now_text() { return time_text(); }

void pause_ms(std::uint32_t milliseconds) { pause_for_caller_ms(milliseconds); }

void show_text(std::string_view text) { display_text(text); }

void show_line(std::string_view text) { display_line(text); }

void next_line() { new_line(); }

void wait_for_enter() { press_enter(); }

// The caller's text with the one stand-in the whole door uses for a control
// character (core/text_utils.h), so a name shows as the caller log keeps it.
void show_plain(std::string_view text) { plain_text(caller_text(text)); }

void show_plain_line(std::string_view text) {
    show_plain(text);
    new_line();
}

void set_colour(std::uint8_t attribute) {
    static constexpr char hex[] = "0123456789ABCDEF";
    const char code[] = {'@', 'X', hex[attribute >> 4], hex[attribute & 0x0f]};
    emit_text(atx_to_ansi(std::string_view(code, sizeof code)));
}

void move_cursor(int row, int column) {
    if (!caller_uses_ansi()) return;
    emit_text("\x1b[" + std::to_string(std::clamp(row, 1, 255)) + ";" + std::to_string(std::clamp(column, 1, 255)) +
              "H");
}

void clear_to_end_of_line() {
    if (caller_uses_ansi()) clear_to_eol();
}

bool show_file(std::string_view name) {
    if (display_file_variant(name).empty()) return false;
    show_display_file(name);
    return true;
}

void set_paging(bool on) {
    if (on) paging_restart();
    else paging_non_stop();
}

bool more_check() { return ::more_check(); }

void clear_caller_screen() { clear_screen(); }

void clear_local_screen() { local_clear(); }

std::optional<char> read_key(std::uint16_t timeout_ms) {
    if (notice_hangup()) return std::nullopt;
    const std::uint8_t key = wait_key_timed(timeout_ms);
    if (key == key_none || key == key_lost || key == key_abort || ::g_call.dropped) return std::nullopt;
    return static_cast<char>(key);
}

char choose_key(std::string_view keys) {
    const std::string wanted = upper_copy(keys);
    while (!notice_hangup()) {
        const std::uint8_t key = wait_key();
        if (key == key_lost) break;
        const char typed = upper_copy(std::string(1, static_cast<char>(key)))[0];
        if (key == key_none || key == key_abort || control_byte(typed) || wanted.find(typed) == std::string::npos)
            continue;
        emit_char(typed);
        new_line();
        return typed;
    }
    return 0;
}

std::string read_line(int max_length) {
    std::string line;
    if (notice_hangup()) return line;
    input_line(line, std::clamp(max_length, 1, command_buffer_capacity));
    new_line();
    if (::g_call.dropped) line.clear();
    return line;
}

void read_caller_command() { read_command(); }

bool command_line_empty() { return g_input.command_buffer.empty(); }

std::string take_command_word() {
    next_command_word();
    return g_input.command_word;
}

std::string number_text(std::int16_t value) { return int_to_text(value); }

std::string padded_right(std::string_view text, int width) { return pad_right(text, width); }

std::string padded_left(std::string_view text, int width) { return pad_left(text, width); }

std::string upper_text(std::string_view text) { return upper_copy(text); }

std::string printable_text(std::string_view text) { return caller_text(text); }

bool file_exists(std::string_view name) { return dos_exists(name); }

std::vector<std::string> read_text_lines(std::string_view name, std::size_t capacity, std::size_t max_lines) {
    text_file file;
    assign_file(file, name);
    text_reset(file);
    std::vector<std::string> lines;
    while (lines.size() < max_lines && !text_eof(file)) {
        std::string line;
        text_read_line_cut(file, line, capacity);
        lines.push_back(std::move(line));
    }
    text_close(file);
    return lines;
}

void replace_text_file(std::string_view name, const std::vector<std::string>& lines) {
    text_file file;
    assign_file(file, name);
    std::vector<std::uint8_t> whole(whole_file_buffer);
    file.lent_buffer = whole.data();
    file.buffer_size = whole_file_buffer;
    text_rewrite_replacing(file, name);
    for (const std::string& line : lines) text_write_line(file, line);
    text_close_replacing(file, name);
}

int lock_shared_file(std::string_view name, std::uint32_t timeout_ms) {
    int handle = lock_file_acquire(name, timeout_ms);
    // A lock another node holds is ordinary; one that cannot be had at all
    // (a read-only door directory) is the sysop's to mend, and the caller
    // only ever hears that the file is busy.
    if (handle < 0 && !g_file_lock.unopened.empty()) {
        const std::string action = g_file_lock.action;
        sysop_note(sysop_file_text("cannot " + action, g_file_lock.unopened, g_file_lock.errno_value,
                                   file_hint(action, g_file_lock.unopened, g_file_lock.errno_value)));
    }
    return handle;
}

void unlock_shared_file(int handle) { lock_file_release(handle); }

void bad_number_in_file(std::string_view name, int line_number) {
    std::string where(name);
    trim_right(where);
    where += " line " + std::to_string(line_number);
    // The place reported is the game's call, where a sysop's addr2line
    // should lead.
    fatal_error(runtime_error_text(io_invalid_number, code_offset(__builtin_return_address(0))) + " in " + where);
}

}   // namespace orvane
