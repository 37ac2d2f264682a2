#include "console/video_memory.h"

#include <algorithm>
#include <array>

#include "dosio/byte_scan.h"
#include "platform/terminal.h"

namespace {

screen_cell& cell_at(int x, int y) {
    return video.cells[static_cast<std::size_t>((y - 1) * screen_columns + (x - 1))];
}

void mark_dirty(int y) {
    video.dirty[static_cast<std::size_t>(y - 1)] = true;
    video.any_dirty = true;
}

void blank_row(int y, int from_x) {
    for (int x = from_x; x <= screen_columns; ++x) cell_at(x, y) = {' ', video.text_attr};
    mark_dirty(y);
}

// One line up within the window; the new bottom line takes the current attribute.
void scroll_window() {
    auto first = video.cells.begin() + (video.window_top - 1) * screen_columns;
    auto last = video.cells.begin() + video.window_bottom * screen_columns;
    std::move(first + screen_columns, last, first);
    for (int y = video.window_top; y < video.window_bottom; ++y) mark_dirty(y);
    blank_row(video.window_bottom, 1);
}

void line_feed() {
    if (video.cursor_y < video.window_bottom) ++video.cursor_y;
    else scroll_window();
}

// The line feed of a screen nobody draws: the cursor moves down and stays on
// the window's last row, where the drawn screen would scroll.
void advance_line() {
    if (video.cursor_y < video.window_bottom) ++video.cursor_y;
}

// CR, LF, BS and BEL act on the cursor; every other byte is a glyph.
constexpr std::array<bool, 14> moves_cursor = [] {
    std::array<bool, 14> table{};
    table[13] = table[10] = table[8] = table[7] = true;
    return table;
}();

}  // namespace

void video_reset() { video = {}; }

void video_init(int rows) {
    rows = std::clamp(rows, 3, 255);
    video.rows = rows;
    video.cells.assign(static_cast<std::size_t>(rows * screen_columns), screen_cell{' ', 0x07});
    video.dirty.assign(static_cast<std::size_t>(rows), true);
    video.any_dirty = true;
    video.window_top = 1;
    video.window_bottom = rows;
    video.cursor_x = 1;
    video.cursor_y = 1;
}

void video_resize(int rows, int caller_rows_before, int caller_rows_after) {
    rows = std::clamp(rows, 3, 255);
    caller_rows_after = std::clamp(caller_rows_after, 1, rows);
    bool in_caller_window = video.cursor_y <= caller_rows_before;
    int moved_up = in_caller_window ? std::max(0, video.cursor_y - caller_rows_after) : 0;
    std::vector<screen_cell> cells(static_cast<std::size_t>(rows * screen_columns), screen_cell{' ', 0x07});
    int kept = std::min(caller_rows_before - moved_up, caller_rows_after);
    auto from = video.cells.begin() + moved_up * screen_columns;
    std::copy(from, from + kept * screen_columns, cells.begin());
    bool caller_window = video.window_bottom == caller_rows_before;
    video.cells = std::move(cells);
    video.rows = rows;
    video.dirty.assign(static_cast<std::size_t>(rows), true);
    video.any_dirty = true;
    video.window_top = std::min(video.window_top, caller_window ? caller_rows_after : rows);
    video.window_bottom = caller_window ? caller_rows_after : rows;
    video.cursor_y = std::clamp(video.cursor_y - moved_up, 1, rows);
}

void video_set_window(int top, int bottom) {
    top = std::clamp(top, 1, video.rows);
    bottom = std::clamp(bottom, top, video.rows);
    video.window_top = top;
    video.window_bottom = bottom;
    video.cursor_x = 1;
    video.cursor_y = top;
}

void video_write(std::string_view text) {
    // A window set before the screen shrank could leave the cursor outside.
    video.cursor_y = std::clamp(video.cursor_y, video.window_top, video.window_bottom);
    if (video.cursor_x > screen_columns && !text.empty()) {   // left there by a clipped write
        video.cursor_x = 1;
        line_feed();
    }
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<std::uint8_t>(text[i]);
        switch (byte) {
        case 13: video.cursor_x = 1; ++i; continue;
        case 10: line_feed(); ++i; continue;
        case 8:
            if (video.cursor_x > 1) --video.cursor_x;
            ++i;
            continue;
        case 7: terminal_beep(); ++i; continue;
        default: break;
        }
        // A run of glyphs up to the end of the row, marked changed once.
        screen_cell* cell = &cell_at(video.cursor_x, video.cursor_y);
        const std::uint8_t attr = video.text_attr;
        int x = video.cursor_x;
        for (; i < text.size() && x <= screen_columns; ++i, ++x, ++cell) {
            auto glyph = static_cast<std::uint8_t>(text[i]);
            if (glyph == 13 || glyph == 10 || glyph == 8 || glyph == 7) break;
            *cell = {glyph, attr};
        }
        mark_dirty(video.cursor_y);
        video.cursor_x = x;
        if (video.cursor_x > screen_columns) {
            video.cursor_x = 1;
            line_feed();
        }
    }
}

namespace {

constexpr char escape = 0x1b;

// The cursor moves over the text; with `to_escape`, up to its first ESC.
template <bool to_escape>
std::size_t advance_over(std::string_view text) {
    video.cursor_y = std::clamp(video.cursor_y, video.window_top, video.window_bottom);
    if (video.cursor_x > screen_columns && !text.empty()) {
        video.cursor_x = 1;
        advance_line();
    }
    int x = video.cursor_x;
    const char* const data = text.data();
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        // The run of glyphs up to the next byte that moves the cursor, eight
        // bytes at a time while none of them is a control byte.
        std::size_t end = i;
        for (;;) {
            while (end + 8 <= size && !any_byte_below(load_8(data + end), 14) &&
                   !(to_escape && any_byte_is(load_8(data + end), escape)))
                end += 8;
            if (end == size) break;
            const auto byte = static_cast<std::uint8_t>(data[end]);
            if (byte < 14 && moves_cursor[byte]) break;
            if (to_escape && byte == escape) break;
            ++end;
        }
        // Every glyph moves one column on, and past column 80 to the next
        // row's first: n glyphs are that many columns counted from 0, in rows of 80.
        const std::size_t columns = static_cast<std::size_t>(x - 1) + (end - i);
        for (std::size_t rows = columns / screen_columns; rows > 0 && video.cursor_y < video.window_bottom; --rows)
            advance_line();
        x = static_cast<int>(columns % screen_columns) + 1;
        if (end == size || (to_escape && data[end] == escape)) {
            video.cursor_x = x;
            return end;
        }
        switch (static_cast<std::uint8_t>(data[end])) {
        case 13: x = 1; break;
        case 10: advance_line(); break;
        case 8: if (x > 1) --x; break;
        default: terminal_beep(); break;
        }
        i = end + 1;
    }
    video.cursor_x = x;
    return size;
}

}  // namespace

void video_advance(std::string_view text) { advance_over<false>(text); }

std::size_t video_advance_to_escape(std::string_view text) { return advance_over<true>(text); }

void video_write_clipped(std::string_view text) {
    if (video.cursor_y < 1 || video.cursor_y > video.rows) return;
    for (char c : text) {
        if (video.cursor_x > screen_columns) break;
        cell_at(video.cursor_x, video.cursor_y) = {static_cast<std::uint8_t>(c), video.text_attr};
        ++video.cursor_x;
    }
    mark_dirty(video.cursor_y);
}

void video_gotoxy(int x, int y) {
    int screen_y = video.window_top + y - 1;
    if (x < 1 || x > screen_columns || y < 1 || screen_y > video.window_bottom) return;
    video.cursor_x = x;
    video.cursor_y = screen_y;
}

int video_where_x() { return video.cursor_x; }
int video_where_y() { return video.cursor_y - video.window_top + 1; }

void video_clear_window() {
    for (int y = video.window_top; y <= video.window_bottom; ++y) blank_row(y, 1);
    video.cursor_x = 1;
    video.cursor_y = video.window_top;
}

void video_clear_eol() {
    if (video.cursor_y >= 1 && video.cursor_y <= video.rows) blank_row(video.cursor_y, video.cursor_x);
}

void video_touch_all() {
    std::fill(video.dirty.begin(), video.dirty.end(), true);
    video.any_dirty = true;
}

screen_cell video_cell(int x, int y) {
    if (x < 1 || x > screen_columns || y < 1 || y > video.rows) return {};
    return cell_at(x, y);
}

std::string video_row_text(int y) {
    std::string row;
    for (int x = 1; x <= screen_columns; ++x) row += static_cast<char>(video_cell(x, y).ch);
    return row;
}
