// SPDX-License-Identifier: MIT
// Asking the caller's terminal what it is, once at the start of a call: the
// terminal type its telnet client names, and the cursor-position probe,
// which tells a UTF-8 terminal from a CP437 one by how far the three UTF-8
// bytes of one box character move the cursor.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include "comm/caller_charset.h"

struct terminal_probe_state {
    bool answer_awaited = false;           // the probe went out: answers are taken out of the keys
    std::uint32_t awaited_until_ms = 0;    // a later answer (the first or a repeat) is no longer looked for
    std::array<std::uint8_t, 12> held{};   // what may be the answer, not yet given as keys
    std::uint8_t held_count = 0;
    int answer_column = 0;   // the column the answer reported; 0: none
};

inline terminal_probe_state g_terminal_probe;
void terminal_probe_reset();

// UTF-8 for the families of today's terminals (xterm, linux, screen, tmux,
// vt..., putty and the like), CP437 for the BBS terminals (ANSI, ANSI-BBS,
// SyncTERM, PC-ANSI and the like), nothing for a name that tells neither.
std::optional<caller_charset> charset_of_terminal_type(std::string_view name);

// Waits up to limit_ms while the line awaits the client's terminal type, and
// returns the type (empty when none came).
std::string await_terminal_type(std::uint32_t limit_ms);

// Sends the probe at the start of the cursor's row, waits up to limit_ms for
// the answer and erases what the probe drew. One column moved is a UTF-8
// terminal; three columns, anything else or no answer is CP437. The answer
// never reaches the door as keys, even when it comes after the limit.
caller_charset probe_cursor(std::uint32_t limit_ms);

// The receive path while the answer is awaited: bytes that are not part of
// it go on to `take` as the caller's keys, in order.
void terminal_probe_receive(std::uint8_t byte, void (*take)(std::uint8_t));
