// SPDX-License-Identifier: MIT
// The status line: the two bottom rows of the local screen, for the sysop only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr const char* kit_short_version = "3.4";

struct status_state {
    std::uint8_t last_status_page = 0;
    std::uint16_t first_area = 0;   // first area number on page 2
    // 6 spaces and 70 positions, rebuilt by page 2.
    std::string area_ruler = std::string(6, ' ') +
                             "M.........1.........2.........3.........4.........5.........6.........";
};

inline status_state g_status;
inline void status_reset() { g_status = {}; }

// Page 0 normal, 1 help (Home), 2 area ruler (PgUp), 3 caller details (PgDn);
// any other page draws page 0.
void draw_status(int page);
// Page 0 again: after a display file, and as a wait redraws it.
void draw_normal_status();
// The page last shown again, after the sysop's terminal changed size.
void redraw_last_status();
void status_init();     // once at start-up, after the serial port is open
void status_remove();   // at shutdown of a local call

// Writers of the local output file.
void local_text(std::string_view text);
void local_char(char c);
void local_space();
// Spaces up to column; when the cursor is already beyond it, back to it on
// the same row, so that the next text overwrites.
void pad_to_column(int column);
