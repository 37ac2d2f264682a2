// SPDX-License-Identifier: MIT
#include "screen/video_memory.h"

#include <algorithm>
#include <array>

#include "core/byte_scan.h"
#include "platform/terminal.h"

namespace {

// Keeps the text screen as a row-by-row array of cells in g_video, 80 to a row, with a cursor, a
// text window and a changed mark per row. Text enters through video_write, which draws runs of
// glyphs and scrolls the window, or through video_advance, which follows the same cursor rules
// without drawing. Changes to cells go with marks in dirty and any_dirty, from which a paint
// learns what to redraw. cell_at does no range check, so its callers keep x in 1..80 and y on the
// screen; column 1 of row 2 is cell 80.
screen_cell& cell_at(int x, int y) {
    return g_video.cells[static_cast<std::size_t>((y - 1) * screen_columns + (x - 1))];
}

// The two marks go together: a row marked without any_dirty could be missed by a paint that looks
// at any_dirty first.
void mark_dirty(int y) {
    g_video.dirty[static_cast<std::size_t>(y - 1)] = true;
    g_video.any_dirty = true;
}

// A from_x of 81, where a clipped write can leave the cursor, blanks nothing and still marks the
// row.
void blank_row(int y, int from_x) {
    for (int x = from_x; x <= screen_columns; ++x) cell_at(x, y) = {' ', g_video.text_attr};
    mark_dirty(y);
}

// One line up within the window; the new bottom line takes the current attribute.
void scroll_window() {
    auto first = g_video.cells.begin() + (g_video.window_top - 1) * screen_columns;
    auto last = g_video.cells.begin() + g_video.window_bottom * screen_columns;
    // The ranges overlap; moving forward is right because the destination lies before the source.
    // In a window of one row the source is empty and the row is just blanked below.
    std::move(first + screen_columns, last, first);
    for (int y = g_video.window_top; y < g_video.window_bottom; ++y) mark_dirty(y);
    blank_row(g_video.window_bottom, 1);
}

void line_feed() {
    if (g_video.cursor_y < g_video.window_bottom) ++g_video.cursor_y;
    else scroll_window();
}

// CR, LF, BS and BEL act on the cursor; every other byte is a glyph.
constexpr std::array<bool, 14> moves_cursor = [] {
    std::array<bool, 14> table{};
    table[13] = table[10] = table[8] = table[7] = true;
    return table;
}();

}   // namespace

void video_reset() { g_video = {}; }

void video_init(int rows) {
    rows = std::clamp(rows, 3, 255);
    g_video.rows = rows;
    // The blank cells take 0x07, not the current attribute, and text_attr itself is left as it
    // was.
    g_video.cells.assign(static_cast<std::size_t>(rows * screen_columns), screen_cell{' ', 0x07});
    g_video.dirty.assign(static_cast<std::size_t>(rows), true);
    g_video.any_dirty = true;
    g_video.window_top = 1;
    g_video.window_bottom = rows;
    g_video.cursor_x = 1;
    g_video.cursor_y = 1;
}

// Rows are copied from the old cells before anything in g_video is replaced, so caller_rows_before
// must not exceed the old row count. Example: the caller rows go from 23 to 18 with the cursor on
// row 23. moved_up is 5, old rows 6..23 become rows 1..18 and the cursor lands on row 18. With the
// cursor on row 10 nothing moves up and old rows 19..23 are dropped.
void video_resize(int rows, int caller_rows_before, int caller_rows_after) {
    rows = std::clamp(rows, 3, 255);
    caller_rows_after = std::clamp(caller_rows_after, 1, rows);
    // A cursor below the caller window, on a status row, must not push the caller's text up.
    bool in_caller_window = g_video.cursor_y <= caller_rows_before;
    int moved_up = in_caller_window ? std::max(0, g_video.cursor_y - caller_rows_after) : 0;
    std::vector<screen_cell> cells(static_cast<std::size_t>(rows * screen_columns), screen_cell{' ', 0x07});
    int kept = std::min(caller_rows_before - moved_up, caller_rows_after);
    auto from = g_video.cells.begin() + moved_up * screen_columns;
    std::copy(from, from + kept * screen_columns, cells.begin());
    // Read before window_bottom changes below; it decides whether the new window ends at the
    // caller rows or at the last screen row.
    bool caller_window = g_video.window_bottom == caller_rows_before;
    g_video.cells = std::move(cells);
    g_video.rows = rows;
    g_video.dirty.assign(static_cast<std::size_t>(rows), true);
    g_video.any_dirty = true;
    g_video.window_top = std::min(g_video.window_top, caller_window ? caller_rows_after : rows);
    g_video.window_bottom = caller_window ? caller_rows_after : rows;
    g_video.cursor_y = std::clamp(g_video.cursor_y - moved_up, 1, rows);
}

void video_set_window(int top, int bottom) {
    top = std::clamp(top, 1, g_video.rows);
    // Clamped against the top already corrected, so the window has at least one row: 30..40 on a
    // 25-row screen becomes 25..25.
    bottom = std::clamp(bottom, top, g_video.rows);
    g_video.window_top = top;
    g_video.window_bottom = bottom;
    g_video.cursor_x = 1;
    g_video.cursor_y = top;
}

void video_write(std::string_view text) {
    // A window set before the screen shrank could leave the cursor outside.
    g_video.cursor_y = std::clamp(g_video.cursor_y, g_video.window_top, g_video.window_bottom);
    // The wrap put off by the clipped write happens now, even when the text starts with CR. Empty
    // text leaves the cursor at 81.
    if (g_video.cursor_x > screen_columns && !text.empty()) {   // left there by a clipped write
        g_video.cursor_x = 1;
        line_feed();
    }
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<std::uint8_t>(text[i]);
        switch (byte) {
        case 13:
            g_video.cursor_x = 1;
            ++i;
            continue;
        case 10:
            line_feed();
            ++i;
            continue;
        case 8:
            if (g_video.cursor_x > 1) --g_video.cursor_x;
            ++i;
            continue;
        case 7:
            terminal_beep();
            ++i;
            continue;
        default: break;
        }
        // A run of glyphs up to the end of the row, marked changed once.
        screen_cell* cell = &cell_at(g_video.cursor_x, g_video.cursor_y);
        const std::uint8_t attr = g_video.text_attr;
        int x = g_video.cursor_x;
        // The run stops at column 80 or at a control byte, so no scroll can shift the row while
        // the cell pointer walks along it. The first byte is known to be a glyph, so i moves on
        // each time round.
        for (; i < text.size() && x <= screen_columns; ++i, ++x, ++cell) {
            auto glyph = static_cast<std::uint8_t>(text[i]);
            if (glyph == 13 || glyph == 10 || glyph == 8 || glyph == 7) break;
            *cell = {glyph, attr};
        }
        mark_dirty(g_video.cursor_y);
        g_video.cursor_x = x;
        // The wrap comes at once, not with the next glyph: 80 glyphs from column 1 leave the
        // cursor on the next row, and a CR LF after them goes down one more.
        if (g_video.cursor_x > screen_columns) {
            g_video.cursor_x = 1;
            line_feed();
        }
    }
}

namespace {

// The cursor moves over the text. Worked in locals, eight glyphs at a time
// where no byte of them is a control.
void advance_over(std::string_view text) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    const int bottom = g_video.window_bottom;
    int y = std::clamp(g_video.cursor_y, g_video.window_top, bottom);
    int x = g_video.cursor_x;
    if (x > screen_columns && size != 0) {
        x = 1;
        if (y < bottom) ++y;
    }
    std::size_t i = 0;
    for (;;) {
        while (i + 8 <= size) {
            const std::uint64_t word = load_8(data + i);
            // Bytes below 14 include glyphs as well as the four controls; either way the byte
            // steps below settle one byte, then eight are tried again.
            if (any_byte_below(word, 14)) break;
            // Eight glyphs from a column of at most 80 wrap once at most.
            x += 8;
            // From column 73 eight glyphs give 81, which becomes column 1 of the next row, just as
            // eight single steps would.
            if (x > screen_columns) {
                x -= screen_columns;
                if (y < bottom) ++y;   // on the last row the drawn screen scrolls
            }
            i += 8;
        }
        if (i == size) break;
        const auto byte = static_cast<std::uint8_t>(data[i]);
        ++i;
        // The size test comes first because the table has 14 entries.
        if (byte < 14 && moves_cursor[byte]) {
            switch (byte) {
            case 13: x = 1; break;
            case 10:
                if (y < bottom) ++y;
                break;
            case 8:
                if (x > 1) --x;
                break;
            default: terminal_beep(); break;
            }
        } else if (++x > screen_columns) {   // past column 80: the next row
            x = 1;
            if (y < bottom) ++y;
        }
    }
    g_video.cursor_x = x;
    g_video.cursor_y = y;
}

}   // namespace

void video_advance(std::string_view text) { advance_over(text); }

void video_write_clipped(std::string_view text) {
    // The test is against the screen, not the window, so rows outside the window can be written.
    if (g_video.cursor_y < 1 || g_video.cursor_y > g_video.rows) return;
    for (char c : text) {
        if (g_video.cursor_x > screen_columns) break;
        cell_at(g_video.cursor_x, g_video.cursor_y) = {static_cast<std::uint8_t>(c), g_video.text_attr};
        ++g_video.cursor_x;
    }
    mark_dirty(g_video.cursor_y);
}

void video_gotoxy(int x, int y) {
    // Row 3 of a window that starts on screen row 5 is screen row 7; video_where_y does the
    // reverse.
    int screen_y = g_video.window_top + y - 1;
    if (x < 1 || x > screen_columns || y < 1 || screen_y > g_video.window_bottom) return;
    g_video.cursor_x = x;
    g_video.cursor_y = screen_y;
}

int video_where_x() { return g_video.cursor_x; }
int video_where_y() { return g_video.cursor_y - g_video.window_top + 1; }

void video_clear_window() {
    for (int y = g_video.window_top; y <= g_video.window_bottom; ++y) blank_row(y, 1);
    g_video.cursor_x = 1;
    g_video.cursor_y = g_video.window_top;
}

void video_clear_eol() {
    if (g_video.cursor_y >= 1 && g_video.cursor_y <= g_video.rows) blank_row(g_video.cursor_y, g_video.cursor_x);
}

void video_touch_all() {
    std::fill(g_video.dirty.begin(), g_video.dirty.end(), true);
    g_video.any_dirty = true;
}

screen_cell video_cell(int x, int y) {
    if (x < 1 || x > screen_columns || y < 1 || y > g_video.rows) return {};
    return cell_at(x, y);
}

std::string video_row_text(int y) {
    std::string row;
    // Read through video_cell, so a row off the screen still gives 80 characters.
    for (int x = 1; x <= screen_columns; ++x) row += static_cast<char>(video_cell(x, y).ch);
    return row;
}
