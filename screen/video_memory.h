// SPDX-License-Identifier: MIT
// The local screen as PC text-mode video memory: rows x 80 cells of CP437
// character and attribute, a text window, a cursor and the current attribute.
// Coordinates are 1-based; the cursor is kept in screen rows and shown to
// callers relative to the window, as the PC's console library did.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

inline constexpr int screen_columns = 80;

using screen_cell = terminal_cell;

struct video_state {
    int rows = 25;
    std::vector<screen_cell> cells = std::vector<screen_cell>(25 * screen_columns);
    std::vector<bool> dirty = std::vector<bool>(25, true);   // rows changed since the last paint
    int window_top = 1;                                      // screen rows of the text window, columns 1..80
    int window_bottom = 25;
    int cursor_x = 1;   // screen column and row
    int cursor_y = 1;
    std::uint8_t text_attr = 0x07;
    bool any_dirty = true;
};

inline video_state g_video;
void video_reset();

// Video memory is written through these and the functions below. The
// interpreter's own steps, inline: it runs them for every few bytes.
inline void video_set_attr(std::uint8_t attr) { g_video.text_attr = attr; }
// Screen coordinates, as they are: the caller keeps them on the screen.
inline void video_put_cursor(int x, int y) {
    g_video.cursor_x = x;
    g_video.cursor_y = y;
}
// A window set back as it was (rows already on the screen); the cursor stays.
inline void video_keep_window(int top, int bottom) {
    g_video.window_top = top;
    g_video.window_bottom = bottom;
}
// Row y (1-based) is drawn again at the next paint.
inline void video_touch_row(int y) {
    g_video.dirty[static_cast<std::size_t>(y - 1)] = true;
    g_video.any_dirty = true;
}
// Whether row y changed since the last paint; it counts as painted from now on.
inline bool video_take_dirty_row(int y) {
    const auto row = static_cast<std::size_t>(y - 1);
    if (!g_video.dirty[row]) return false;
    g_video.dirty[row] = false;
    return true;
}
// Every changed row is painted.
inline void video_all_painted() { g_video.any_dirty = false; }

// A blank screen of that many rows (at least 3, at most 255).
void video_init(int rows);
// The text window: rows top..bottom (clipped to the screen), cursor to its top left.
void video_set_window(int top, int bottom);
// Plain text at the cursor in text_attr: CR, LF, BS and BEL act, every other
// byte is a glyph; the cursor wraps at column 80 and the window scrolls.
void video_write(std::string_view text);
// The cursor moves as video_write would move it, and nothing is drawn: the
// screen of a door that has no console to show it on.
void video_advance(std::string_view text);
// Glyphs only, from the cursor to column 80 of its row and no further: what
// does not fit is cut, the cursor stops after column 80 (where_x 81), and
// nothing scrolls. The status rows are drawn this way.
void video_write_clipped(std::string_view text);
// Window-relative; a position outside the window leaves the cursor alone.
void video_gotoxy(int x, int y);
int video_where_x();
int video_where_y();
void video_clear_window();
void video_clear_eol();

// The screen gets `rows` rows (3..255). The caller window had rows
// 1..caller_rows_before and gets 1..caller_rows_after: its text keeps its
// place, moved up only as far as keeps the cursor in it; what lay below it is
// blank. A window that was the caller window stays it, else it is the full screen.
void video_resize(int rows, int caller_rows_before, int caller_rows_after);

// Every row counts as changed: the next paint draws the whole screen.
void video_touch_all();

// Screen coordinates, 1-based; out of range reads a blank cell.
screen_cell video_cell(int x, int y);
// The characters of a screen row, 80 bytes (for tests and dumps).
std::string video_row_text(int y);
