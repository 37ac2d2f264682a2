// SPDX-License-Identifier: MIT
#include "input/modem_hangup.h"

#include <string>
#include <string_view>
#include <utility>

#include "comm/serial_port.h"
#include "core/call.h"
#include "core/waits.h"
#include "input/key_input.h"
#include "input/key_wait.h"
#include "input/line_input.h"
#include "platform/clock.h"
#include "screen/local_screen.h"

namespace {

constexpr std::uint32_t reply_wait_ms = 5000;
constexpr int off_hook_tries = 6;
// A modem (or a line) that keeps talking must not hold the node forever:
// each reply loop reads at most this many lines.
constexpr int reply_lines_max = 20;

bool reply_starts_with(char c) { return !g_input.command_buffer.empty() && g_input.command_buffer.front() == c; }

// Reads reply lines until the modem has been quiet for a whole reply wait.
void read_until_quiet() {
    for (int lines = 0; lines < reply_lines_max; ++lines) {
        read_modem_reply();
        if (reply_starts_with('?')) return;
    }
}

// Reads past the modem's echo of the command (lines beginning with 'A').
void read_past_echo() {
    read_modem_reply();
    for (int lines = 1; lines < reply_lines_max && reply_starts_with('A'); ++lines) read_modem_reply();
}

}   // namespace

void drop_line(bool line_speed_differs) {
    com_flush();
    // A modem that runs the line at another speed than the connection needs
    // longer to send out what it has buffered.
    bool speeds_differ = !g_call.local_connect && line_speed_differs;
    // With the caller gone there is nobody left to send it to: the node is
    // freed without the wait.
    if (carrier_present()) delay_ms(speeds_differ ? 5000 : 500);
    // Nothing holds DTR low on a line without one (a socket, a pty, a pipe):
    // the node is freed at once.
    const bool has_dtr = !com_hangup_is_final();
    com_dtr_off();
    if (has_dtr) delay_ms(500);
}

void modem_off_hook(std::string_view off_hook_command) {
    if (g_comm.comm_port == 0 || !g_comm.is_open || g_call.local_connect) return;
    local_write("Going Off-Hook ...");
    com_dtr_on();
    for (int tries = 1;; ++tries) {
        if (com_char_ready()) read_modem_reply();
        if (carrier_present()) {
            com_dtr_off();
            delay_ms(500);
            com_dtr_on();
            delay_ms(200);
        }
        com_send("\r");
        read_until_quiet();
        std::string command(off_hook_command);
        command += '\r';
        com_send(command);
        read_past_echo();
        local_write(g_input.command_buffer);
        local_write(" ");
        if (g_input.command_buffer == "OK" || reply_starts_with('?') || tries >= off_hook_tries) break;
    }
    local_write("\r\n");
}

void read_modem_reply() {
    com_flush();
    set_command_line("", "");
    std::string reply;
    const std::uint32_t start_ms = clock_ms();
    for (;;) {
        if (com_char_ready()) {
            std::uint8_t byte = com_get_char();
            if (byte >= 32 && byte <= 126) {
                if (reply.size() < command_buffer_capacity) reply += static_cast<char>(byte);
            } else if (byte == '\n' && reply.size() >= 2) {
                set_command_line(std::move(reply), "");
                return;
            }
            continue;
        }
        if (clock_ms() - start_ms >= reply_wait_ms) {
            set_command_line("?", std::move(reply));   // the time-out mark; the word keeps what came
            return;
        }
        wait_for_input(start_ms + reply_wait_ms);
    }
}
