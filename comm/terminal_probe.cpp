// SPDX-License-Identifier: MIT
#include "comm/terminal_probe.h"

#include <algorithm>

#include "comm/serial_port.h"
#include "comm/serial_service.h"
#include "core/waits.h"
#include "platform/clock.h"
#include "platform/serial_line.h"

namespace {

constexpr std::uint8_t esc = 27;
// A slow line may answer after the door has given up and gone on as CP437:
// that answer is still taken out of the keys for this long.
constexpr std::uint32_t late_answer_ms = 5000;

// CR to column 1, the UTF-8 bytes of U+256C (CP437 206), and "where is the
// cursor?". The box character is one whose bytes hold no C1 control a
// Latin-1 terminal would act on (the third byte of U+2550 is DCS).
constexpr std::string_view probe_text = "\r\xE2\x95\xAC\x1b[6n";
constexpr std::string_view erase_text = "\r\x1b[K";

struct family {
    std::string_view prefix;
    caller_charset charset;
};
constexpr family families[] = {
    {"xterm", caller_charset::utf8},      {"linux", caller_charset::utf8},    {"screen", caller_charset::utf8},
    {"tmux", caller_charset::utf8},       {"vt", caller_charset::utf8},       {"putty", caller_charset::utf8},
    {"rxvt", caller_charset::utf8},       {"konsole", caller_charset::utf8},  {"gnome", caller_charset::utf8},
    {"alacritty", caller_charset::utf8},  {"kitty", caller_charset::utf8},    {"foot", caller_charset::utf8},
    {"wezterm", caller_charset::utf8},    {"iterm", caller_charset::utf8},    {"mintty", caller_charset::utf8},
    {"st", caller_charset::utf8},         {"ansi", caller_charset::cp437},    {"syncterm", caller_charset::cp437},
    {"pc-ansi", caller_charset::cp437},   {"pcansi", caller_charset::cp437},  {"cp437", caller_charset::cp437},
    {"netrunner", caller_charset::cp437}, {"mtelnet", caller_charset::cp437},
};

// "xterm" is the family of "xterm", "xterm-256color" and "xterm.js"; not of
// "xtermish". Names are compared without regard to case.
bool in_family(std::string_view name, std::string_view prefix) {
    if (name.size() < prefix.size()) return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(name[i]) != prefix[i]) return false;
    if (name.size() == prefix.size()) return true;
    char next = name[prefix.size()];
    return next == '-' || next == '.' || next == '_' || (next >= '0' && next <= '9');
}

// Serves the line until `done` or the deadline, in steps of the wait loop
// (which runs the service step after each and keeps a local key nobody
// reads here from making it spin).
void serve_line_until(std::uint32_t deadline_ms, bool (*done)()) {
    com_service();
    while (!done() && service_line_carrier()) {
        if (static_cast<std::int32_t>(deadline_ms - clock_ms()) <= 0) return;
        wait_step(deadline_ms);
    }
}

void release_held(void (*take)(std::uint8_t)) {
    std::uint8_t count = g_terminal_probe.held_count;
    g_terminal_probe.held_count = 0;
    for (std::uint8_t i = 0; i < count; ++i) take(g_terminal_probe.held[i]);
}

// ESC [ row ; column R: the column, or 0 when the held bytes are not that.
int answer_column_of(const std::array<std::uint8_t, 12>& held, std::uint8_t count) {
    int numbers[2] = {0, 0};
    int which = 0;
    bool digits[2] = {false, false};
    for (std::uint8_t i = 2; i + 1 < count; ++i) {
        std::uint8_t c = held[i];
        if (c == ';' && which == 0) {
            which = 1;
        } else if (c >= '0' && c <= '9') {
            numbers[which] = numbers[which] * 10 + (c - '0');
            digits[which] = true;
        } else {
            return 0;
        }
    }
    return which == 1 && digits[1] ? numbers[1] : 0;
}

bool may_continue_answer(std::uint8_t byte) {
    if (g_terminal_probe.held_count == 1) return byte == '[';
    return (byte >= '0' && byte <= '9') || byte == ';' || byte == 'R';
}

}   // namespace

void terminal_probe_reset() { g_terminal_probe = {}; }

std::optional<caller_charset> charset_of_terminal_type(std::string_view name) {
    for (const family& f : families)
        if (in_family(name, f.prefix)) return f.charset;
    return std::nullopt;
}

std::string await_terminal_type(std::uint32_t limit_ms) {
    serve_line_until(clock_ms() + limit_ms, [] { return !serial_line_terminal_type_awaited(); });
    return serial_line_terminal_type();
}

caller_charset probe_cursor(std::uint32_t limit_ms) {
    std::uint32_t start = clock_ms();
    g_terminal_probe = {};
    g_terminal_probe.answer_awaited = true;
    g_terminal_probe.awaited_until_ms = start + late_answer_ms;
    com_send(probe_text);
    serve_line_until(start + limit_ms, [] { return g_terminal_probe.answer_column != 0; });
    com_send(erase_text);
    // Column 1 was where the CR put the cursor.
    return g_terminal_probe.answer_column == 2 ? caller_charset::utf8 : caller_charset::cp437;
}

void terminal_probe_receive(std::uint8_t byte, void (*take)(std::uint8_t)) {
    terminal_probe_state& probe = g_terminal_probe;
    if (static_cast<std::int32_t>(clock_ms() - probe.awaited_until_ms) > 0) {
        probe.answer_awaited = false;
        release_held(take);
        take(byte);
        return;
    }
    if (probe.held_count == 0) {
        if (byte == esc) probe.held[probe.held_count++] = byte;
        else take(byte);
        return;
    }
    if (!may_continue_answer(byte) || probe.held_count == probe.held.size()) {
        release_held(take);
        terminal_probe_receive(byte, take);   // it may begin an answer itself
        return;
    }
    probe.held[probe.held_count++] = byte;
    if (byte != 'R') return;
    int column = answer_column_of(probe.held, probe.held_count);
    if (column == 0) {
        release_held(take);
        return;
    }
    // The first answer decides; any more (a terminal that answers twice, a
    // client that repeats it) are taken out the same way until the late
    // answer's time is over, never typed as keys.
    probe.held_count = 0;
    if (probe.answer_column == 0) probe.answer_column = column;
}
