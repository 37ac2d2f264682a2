// SPDX-License-Identifier: MIT
#include "screen/local_keyboard.h"

#include "platform/clock.h"
#include "platform/terminal.h"
#include "screen/local_screen.h"

bool local_key_pressed() {
    // emit_text polls once per write, so this is where a throttled paint
    // catches up while output streams, and the key wait keeps the screen
    // current between keys.
    if (g_console.paint_pending && clock_ms() - g_console.last_paint_ms >= paint_interval_ms) console_flush();
    return terminal_key_waiting();
}

std::uint8_t local_read_key() {
    if (g_console.paint_pending) console_flush();
    return terminal_read_key();
}
