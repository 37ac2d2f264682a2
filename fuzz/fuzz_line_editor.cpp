// SPDX-License-Identifier: MIT
// The line editor and the command words fed any key stream from the caller
// and the sysop's keyboard: lines stay within their capacities and the
// editor never waits once the caller has gone.
#include "bbs/records/pcboard_dat.h"
#include "bbs/state/door_state.h"
#include "core/call.h"
#include "display/colour_codes.h"
#include "fuzz/fuzz_support.h"
#include "input/command_words.h"
#include "input/key_input.h"
#include "input/line_editor.h"
#include "input/line_input.h"
#include "screen/local_screen.h"
#include "tests/fakes/fake_terminal.h"

namespace {

int max_length = 0;
bool echo = true;
bool auto_enter = false;

void edit_lines() {
    // One field of the chosen shape, then command lines until the call ends.
    std::string buffer;
    edit_line(buffer, max_length, echo, auto_enter);
    if (buffer.size() > static_cast<std::size_t>(max_length) && buffer != std::string(1, static_cast<char>(key_lost)))
        fuzz_fail("edited line longer than its field");
    for (int line = 0; line < 64 && !g_call.dropped; ++line) {
        read_command();
        if (g_input.command_buffer.size() > command_buffer_capacity) fuzz_fail("command line over 255");
        for (int word = 0; word < 8; ++word) {
            next_command_word();
            if (g_input.command_word.size() > command_word_capacity) fuzz_fail("command word over 128");
            if (word == 2) unget_command_word();
        }
    }
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    fuzz_reset();
    // Byte 0: field length; byte 1: flags. Then the caller's keys, and after
    // a 0xFF 0xFF mark the sysop's keys (PC BIOS codes).
    max_length = data[0];
    echo = (data[1] & 1) == 0;
    auto_enter = (data[1] & 2) != 0;
    g_colour.ansi_enabled = (data[1] & 4) != 0;
    g_input_settings.input_filter_off = (data[1] & 8) != 0;
    if ((data[1] & 16) != 0) {
        fake_terminal_set(terminal_mode::direct, 25);
        console_init();
    }
    fuzz_remote_caller();
    auto [keys, local_keys] = fuzz_split({data + 2, size - 2}, "\xFF\xFF");
    fake_terminal_keys(local_keys);
    fuzz_caller_types(keys);
    fuzz_run(edit_lines);
    console_close();
    return 0;
}
