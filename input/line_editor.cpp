// SPDX-License-Identifier: MIT
#include "input/line_editor.h"

#include <algorithm>
#include <string>

#include "comm/serial_port.h"
#include "core/call.h"
#include "display/colour_codes.h"
#include "display/output.h"
#include "input/key_input.h"
#include "input/line_input.h"
#include "screen/local_screen.h"

namespace {

constexpr std::uint8_t key_enter = 13;
constexpr std::uint8_t key_line_feed = 10;
constexpr std::uint8_t key_escape = 27;
constexpr std::uint8_t key_tab = 9;
constexpr std::uint8_t key_backspace = 8;
constexpr std::uint8_t key_delete = 127;

constexpr std::string_view rub_out = "\b \b";
constexpr std::string_view rejection = "\x18\x18\x18\b\b\b   \b\b\b";
constexpr std::string_view line_full = "\a\x18\b \b";
constexpr int last_column = 79;

// Codes the input filter refuses: control codes, and the accented and Greek
// letters of the upper half. Box-drawing characters pass.
bool filtered_out(std::uint8_t c) {
    return c <= 7 || (c >= 10 && c <= 12) || (c >= 14 && c <= 26) || c == 30 || (c >= 128 && c <= 168) ||
           (c >= 224 && c <= 246) || c >= 251;
}

struct edit_field {
    std::string& buffer;
    std::size_t max_length;
    bool echo;
    bool auto_enter;
};

// What the screen shows of the buffer: its text, or a dot for each character
// of a hidden field, so a redraw never shows a password.
std::string shown_text(const edit_field& field) {
    return field.echo ? field.buffer : std::string(field.buffer.size(), '.');
}

void redraw_prompt(const std::string& prompt) {
    forget_type_ahead();
    emit_text("\r");
    emit_text(prompt);
    paging_restart();
}

void rub_out_all(std::string& buffer) {
    for (std::size_t i = buffer.size(); i > 0; --i) emit_text(rub_out);
    buffer.clear();
}

// True when the character filled an auto-enter field: the line is complete.
bool add_character(edit_field& field, std::uint8_t c) {
    if (!g_input_settings.input_filter_off && filtered_out(c)) return false;
    if (field.buffer.size() >= field.max_length) {
        emit_text(line_full);
        return false;
    }
    if (where_x() > last_column) new_line();
    field.buffer += static_cast<char>(c);
    emit_char(field.echo ? static_cast<char>(c) : '.');
    return field.auto_enter && field.buffer.size() >= field.max_length;
}

// Spaces to the next multiple of 4 (or the end of the field).
bool add_tab(edit_field& field) {
    do {
        if (field.buffer.size() >= field.max_length) return add_character(field, ' ');
        if (add_character(field, ' ')) return true;
    } while (field.buffer.size() != field.max_length && field.buffer.size() % 4 != 0);
    return false;
}

// Acts on one key; true when the line is complete.
bool edit_key(edit_field& field, std::uint8_t key) {
    switch (key) {
    case key_enter: return true;
    case key_line_feed:
    case key_none: return false;
    case key_escape:
        if (g_input_settings.accept_escape && field.auto_enter) return add_character(field, key);
        rub_out_all(field.buffer);
        return false;
    case key_tab: return add_tab(field);
    case key_backspace:
    case key_delete:
        if (!field.buffer.empty()) {
            field.buffer.pop_back();
            emit_text(rub_out);
        }
        return false;
    case key_abort:
        // Empties command_buffer, which is the buffer when read_command_line
        // edits; the Ctrl-K it leaves pending makes the next pass redraw the prompt.
        cancel_output();
        return false;
    default:
        if (key >= 32) return add_character(field, key);
        emit_text(rejection);
        return false;
    }
}

}   // namespace

void edit_line(std::string& buffer, int max_length, bool echo, bool auto_enter) {
    max_length = std::clamp(max_length, 0, command_buffer_capacity);
    if (buffer.size() > static_cast<std::size_t>(command_buffer_capacity)) buffer.resize(command_buffer_capacity);
    edit_field field{buffer, static_cast<std::size_t>(max_length), echo, auto_enter};

    const std::string prompt = g_output.current_line;
    forget_placed_cursor();
    if (paging_ctrl_k_pending()) redraw_prompt(prompt);
    paging_restart();
    default_colour();
    emit_text(shown_text(field));
    if (g_input_reactions.chat_request) g_input_reactions.chat_request();

    for (;;) {
        if (g_input_reactions.disconnect_warning) g_input_reactions.disconnect_warning();
        if (paging_aborted()) {
            redraw_prompt(prompt);
            default_colour();
            emit_text(shown_text(field));
        }
        std::uint8_t key = wait_key();
        default_colour();
        if (key == key_lost) {
            check_carrier();
            buffer.assign(1, static_cast<char>(key_lost));
            return;
        }
        if (edit_key(field, key) || g_call.dropped) break;
        // The echo goes now: the disconnect warning's look at the clock and
        // the next wait's checks can come after it.
        com_flush();
    }
    set_current_line(prompt + buffer);
    forget_placed_cursor();
}
