// SPDX-License-Identifier: MIT
// Without a console (a door started by a host) nothing is drawn: the
// interpreter only moves the cursor, which the line editor's wrap and the
// More prompt's row count read, and keeps the colour. That path
// (headless_filter) is one pass with the cursor in locals: a run of glyphs,
// found a word at a time, moves the cursor by its length at once (wrapping
// at column 80, the window's last row staying the last), a control byte acts
// as on the drawn screen, and a colour sequence that applies the reset "0"
// is looked up among the ones met before (console_state::colour_memos): its
// bytes alone say what it sets, and one of up to eight bytes is found and
// compared by the word that holds it. Any other sequence is interpreted as
// on the drawn screen; a test compares both paths' cursor and colours after
// every write over a table of sequences. With a console the terminal is
// repainted from video memory with ncurses when the door waits.
// A cursor sequence marks the cursor as placed (the More prompt then counts
// by its row), except a home straight after ESC [J, which moves nothing: the
// door's own clear screen (ESC [2J ESC [H for an ANSI caller) pages as a
// plain one.
#include "screen/local_screen.h"

#include <poll.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_scan.h"
#include "core/text_utils.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "platform/process.h"
#include "platform/terminal.h"
#include "screen/video_memory.h"

namespace {

// ANSI colour number -> PC colour number.
constexpr std::uint8_t ansi_to_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// console_file: plain text onto the screen. In the BIOS way the text is also
// streamed, but only what lands in the caller window: the status rows have
// no place in a stream.
void console_file_write(std::string_view text) {
    if (text.empty()) return;
    unpark_cursor();
    if (g_console.enabled && !g_console.direct_video && g_video.cursor_y <= g_console.status_row) terminal_stream(text);
    if (g_console.keep_cells) video_write(text);
    else video_advance(text);
}

void set_colours() {
    if (g_console.param_count == 0) return;   // ESC [m changes nothing
    bool blink = (g_video.text_attr & 0x80) != 0;
    bool bold = (g_video.text_attr & 0x08) != 0;
    for (int i = 0; i < g_console.param_count; ++i) {
        std::uint8_t p = g_console.ansi_params[static_cast<std::size_t>(i)];
        if (p == 0) {
            g_console.foreground = 7;
            g_console.background = 0;
            bold = false;
            blink = false;
        } else if (p == 1) {
            bold = true;
        } else if (p == 5) {
            blink = true;
        } else if (p >= 30 && p <= 37) {
            g_console.foreground = ansi_to_pc[p - 30];
        } else if (p >= 40 && p <= 47) {
            g_console.background = ansi_to_pc[p - 40];
        }
    }
    int attr = g_console.foreground + 16 * g_console.background;
    if (g_console.monochrome && g_console.background != 0) attr &= 0xF0;
    if (bold) attr += 8;
    if (blink) attr += 128;
    video_set_attr(static_cast<std::uint8_t>(attr));
}

void run_command(char letter) {
    int p1 = g_console.ansi_params[0];
    int p2 = g_console.ansi_params[1];
    int x = where_x();
    int y = where_y();
    // A home straight after a clear (the door's own clear screen is ESC [2J
    // ESC [H) moves nothing: the clear left the cursor there, so the home
    // places no cursor that the More prompt would follow.
    const bool home_after_clear = g_console.cleared_to_home && x == 1 && y == 1;
    g_console.cleared_to_home = letter == 'J';
    switch (letter) {
    case 'A': ansi_gotoxy(x, y - p1); break;
    case 'B': ansi_gotoxy(x, y + p1); break;
    case 'C': ansi_gotoxy(x + p1, y); break;
    case 'D': ansi_gotoxy(x - p1, y); break;
    case 'H':
    case 'f':
        if (home_after_clear && p1 == 1 && p2 == 1) break;
        ansi_gotoxy(p2, p1);
        break;
    case 'J': clear_window(); break;
    case 'K': local_clear_eol(); break;
    case 'm': set_colours(); break;
    case 's':
        g_console.saved_x = static_cast<std::uint8_t>(x);
        g_console.saved_y = static_cast<std::uint8_t>(y);
        break;
    case 'u': ansi_gotoxy(g_console.saved_x, g_console.saved_y); break;
    default: break;
    }
}

void start_sequence() {
    g_console.ansi_params.fill(1);
    g_console.param_count = 0;
    g_console.current_value = 0;
    g_console.value_started = false;
    g_console.in_sequence = true;
}

// Parses from text[i] while a sequence is open; returns the index after it
// (or text.size() when the text ran out inside the sequence). The state is
// worked on in locals and stored once: the console's fields are bytes, which
// the compiler must otherwise take to alias the text and reload at every
// character.
std::size_t parse_sequence(std::string_view text, std::size_t i) {
    std::uint8_t value = g_console.current_value;
    bool started = g_console.value_started;
    std::uint16_t count = g_console.param_count;
    auto store = [&] {
        ++count;
        if (started) g_console.ansi_params[static_cast<std::size_t>(count - 1)] = value;
    };
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            value = static_cast<std::uint8_t>(value * 10 + (c - '0'));
            started = true;
        } else if (c == ';') {
            if (count < 10) {
                store();
                started = false;
                value = 0;
            }
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            if (count < 10 && started) store();
            g_console.current_value = value;
            g_console.value_started = started;
            g_console.param_count = count;
            g_console.in_sequence = false;
            run_command(c);
            return i + 1;
        }
    }
    g_console.current_value = value;
    g_console.value_started = started;
    g_console.param_count = count;
    return i;
}

constexpr char escape = 0x1b;

// A colour sequence just interpreted whose colours do not depend on what
// came before: digits and semicolons only, up to the "m", and among the
// parameters it applied a reset (0), which sets all four of foreground,
// background, bold and blink; what follows it sets them from its own values.
bool self_contained_colours(std::string_view sequence) {
    if (sequence.size() < 2 || sequence.size() > std::tuple_size_v<decltype(console_state::colour_memo::bytes)> ||
        sequence.back() != 'm' || g_console.monochrome)
        return false;
    for (std::size_t i = 0; i + 1 < sequence.size(); ++i)
        if (sequence[i] != ';' && (sequence[i] < '0' || sequence[i] > '9')) return false;
    for (std::size_t i = 0; i < g_console.param_count; ++i)
        if (g_console.ansi_params[i] == 0) return true;
    return false;
}

// Where a sequence is remembered: by its first eight bytes, so that one of
// eight or more is found again without a look for its end; a shorter one by
// its bytes and zeros after them.
std::size_t memo_slot_of_head(std::uint64_t head) {
    static_assert(std::tuple_size_v<decltype(console_state::colour_memos)> == 32);
    return static_cast<std::size_t>((head * 0x9E3779B97F4A7C15ull) >> 59);
}

console_state::colour_memo& memo_for(std::string_view sequence) {
    std::uint64_t head = 0;
    if (!sequence.empty()) std::memcpy(&head, sequence.data(), std::min<std::size_t>(sequence.size(), 8));
    return g_console.colour_memos[memo_slot_of_head(head)];
}

// Keeps what a sequence just interpreted set, when its bytes alone give that.
void remember_colours(std::string_view sequence) {
    if (!self_contained_colours(sequence)) return;
    console_state::colour_memo& memo = memo_for(sequence);
    // Zeros after the bytes: a short one is then compared as one word.
    memo.bytes.fill(0);
    std::copy(sequence.begin(), sequence.end(), memo.bytes.begin());
    memo.size = static_cast<std::uint8_t>(sequence.size());
    memo.foreground = g_console.foreground;
    memo.background = g_console.background;
    memo.attr = g_video.text_attr;
}

const console_state::colour_memo* shorter_remembered(std::string_view text, std::size_t from);

// A remembered colour sequence at text[from]: its colours are set as its
// interpretation would set them, and the index after it is returned; 0 when
// the sequence there is none remembered.
std::size_t remembered_colours(std::string_view text, std::size_t from) {
    if (g_console.monochrome || from >= text.size()) return 0;
    // The short ones (most of a coloured screen's: "0;1;34m") are looked
    // for first, by the word that holds them whole.
    const console_state::colour_memo* memo = shorter_remembered(text, from);
    if (memo == nullptr) {
        const std::size_t available = text.size() - from;
        if (available < 8) return 0;
        // Eight bytes or more: its first eight find it, two words compare it.
        const char* const at = text.data() + from;
        const console_state::colour_memo& found = g_console.colour_memos[memo_slot_of_head(load_8(at))];
        if (found.size < 8 || found.size > available || load_8(at) != load_8(found.bytes.data()) ||
            load_8(at + found.size - 8) != load_8(found.bytes.data() + found.size - 8))
            return 0;
        memo = &found;
    }
    g_console.foreground = memo->foreground;
    g_console.background = memo->background;
    video_set_attr(memo->attr);
    return from + memo->size;
}

// A remembered sequence of fewer than eight bytes at text[from], or none.
const console_state::colour_memo* shorter_remembered(std::string_view text, std::size_t from) {
    if (text.size() - from >= 8) {
        // One word holds it: the first "m" in the word ends it, and the word
        // up to there is compared at once.
        static_assert(std::endian::native == std::endian::little, "the word's lowest byte is the first");
        const std::uint64_t word = load_8(text.data() + from);
        const std::uint64_t not_m = word ^ (byte_ones * 'm');
        const std::uint64_t marks = (not_m - byte_ones) & ~not_m & byte_highs;   // the first mark is exact
        if (marks == 0) return nullptr;   // eight bytes or more: looked for by its head
        const std::size_t size = static_cast<std::size_t>(std::countr_zero(marks)) / 8 + 1;
        const std::uint64_t kept = size == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * size)) - 1;
        // The head memo_for would build, from the word in hand: a copy of
        // its bytes through memory would be read back before it is stored.
        const console_state::colour_memo& memo = g_console.colour_memos[memo_slot_of_head(word & kept)];
        if (memo.size != size || (word & kept) != (load_8(memo.bytes.data()) & kept)) return nullptr;
        return &memo;
    }
    const std::size_t limit = std::min(text.size(), from + console_state::colour_memo{}.bytes.size());
    std::size_t end = from;
    while (end < limit && text[end] != 'm') ++end;
    if (end >= limit) return 0;
    const std::string_view sequence = text.substr(from, end + 1 - from);
    if (sequence.size() >= 8) return nullptr;   // looked for by its head
    const console_state::colour_memo& memo = memo_for(sequence);
    if (memo.size != sequence.size()) return nullptr;
    // Under eight bytes: byte by byte, cheaper here than a call to compare them.
    for (std::size_t i = 0; i < sequence.size(); ++i)
        if (sequence[i] != memo.bytes[i]) return nullptr;
    return &memo;
}

// The first byte in the word that is a control byte (below 14) or ESC, as
// a count of the bytes before it; 8 when there is none. The lowest byte a
// test marks is exact (the ones above it may not be).
inline std::size_t glyphs_in_word(std::uint64_t word) {
    const std::uint64_t controls = (word - byte_ones * 14) & ~word & byte_highs;
    const std::uint64_t not_escape = word ^ (byte_ones * escape);
    const std::uint64_t escapes = (not_escape - byte_ones) & ~not_escape & byte_highs;
    const std::uint64_t stops = controls | escapes;
    return stops == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(stops)) / 8;
}

// Nothing drawn and nothing streamed: the cursor and the colours are all
// there is to keep. One pass from text[i], the cursor in locals: a run of
// glyphs moves it by its length at once (wrapping at column 80, the last
// row of the window staying the last), a control byte acts as video_advance
// has it act, a colour sequence met before sets its colours from its memo,
// and any other sequence is interpreted as ever. The first byte moved over
// keeps the cursor in the window and ends a park, as a write does.
void headless_filter(std::string_view text, std::size_t i) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    const int bottom = g_video.window_bottom;
    const bool monochrome = g_console.monochrome;
    int x = g_video.cursor_x;
    int y = g_video.cursor_y;
    bool moved = false;
    while (i < size) {
        std::size_t stop = i;
        for (;;) {
            if (stop + 8 > size) {
                while (stop < size) {
                    const auto byte = static_cast<std::uint8_t>(data[stop]);
                    if (byte < 14 || byte == escape) break;
                    ++stop;
                }
                break;
            }
            const std::size_t glyphs = glyphs_in_word(load_8(data + stop));
            stop += glyphs;
            if (glyphs < 8) break;
        }
        if (stop != i || (stop < size && data[stop] != escape)) {
            if (!moved) {
                moved = true;
                y = std::clamp(y, g_video.window_top, bottom);
                if (x > screen_columns) {   // left there by a clipped write
                    x = 1;
                    if (y < bottom) ++y;
                }
            }
            x += static_cast<int>(stop - i);
            if (x > screen_columns) {
                const int rows = (x - 1) / screen_columns;
                x -= rows * screen_columns;
                y = std::min(y + rows, bottom);
            }
        }
        i = stop;
        if (i == size) break;
        const auto byte = static_cast<std::uint8_t>(data[i]);
        if (byte != escape) {
            ++i;
            switch (byte) {
            case 13: x = 1; break;
            case 10:
                if (y < bottom) ++y;
                break;
            case 8:
                if (x > 1) --x;
                break;
            case 7: terminal_beep(); break;
            default:   // a glyph
                if (++x > screen_columns) {
                    x = 1;
                    if (y < bottom) ++y;
                }
                break;
            }
            continue;
        }
        // The byte after ESC (normally '[') is passed over unexamined.
        const std::size_t params = i + 2 > size ? size : i + 2;
        if (!monochrome) {
            // A sequence of up to eight bytes ends at the word's first "m":
            // its memo holds the same word, zeros after it, or it is none
            // met before. Near the end of the text the word is the bytes
            // there are, zeros after them.
            std::uint64_t word = 0;
            if (params + 8 <= size) {
                word = load_8(data + params);
            } else {
                for (std::size_t k = params; k < size; ++k)
                    word |= std::uint64_t{static_cast<std::uint8_t>(data[k])} << (8 * (k - params));
            }
            const std::uint64_t not_m = word ^ (byte_ones * 'm');
            const std::uint64_t marks = (not_m - byte_ones) & ~not_m & byte_highs;   // the first mark is exact
            if (marks != 0) {
                const unsigned bits = static_cast<unsigned>(std::countr_zero(marks)) +
                                      1;   // 8 per byte, the "m"'s last
                const std::uint64_t head = word & (~std::uint64_t{0} >> (64 - bits));
                const console_state::colour_memo& memo = g_console.colour_memos[memo_slot_of_head(head)];
                if (load_8(memo.bytes.data()) == head) {
                    g_console.foreground = memo.foreground;
                    g_console.background = memo.background;
                    video_set_attr(memo.attr);
                    i = params + bits / 8;
                    continue;
                }
            }
        }
        if (std::size_t after = remembered_colours(text, params); after != 0) {
            i = after;
            continue;
        }
        video_put_cursor(x, y);
        start_sequence();
        i = parse_sequence(text, params);
        if (!g_console.in_sequence) remember_colours(text.substr(params, i - params));
        x = g_video.cursor_x;
        y = g_video.cursor_y;
    }
    video_put_cursor(x, y);
    if (moved) unpark_cursor();
}

// The notice on the top row of a terminal too small for the door's screen.
std::vector<screen_cell> small_screen_notice(int columns, int rows) {
    std::string text = " Screen is " + std::to_string(columns) + "x" + std::to_string(rows) +
                       "; the door needs 80x25 to show the whole call";
    std::vector<screen_cell> cells(screen_columns, screen_cell{' ', 0x70});
    for (std::size_t x = 0; x < text.size() && x < cells.size(); ++x) cells[x].ch = static_cast<std::uint8_t>(text[x]);
    return cells;
}

int status_row_for(int rows) { return std::clamp(rows, 3, 255) - 2; }

// A terminal made taller or smaller moves the status rows to its last two.
void follow_terminal_size() {
    int rows = terminal_rows();
    bool too_small = rows < 25 || terminal_columns() < screen_columns;
    if (too_small != g_console.too_small) {
        g_console.too_small = too_small;
        video_touch_row(1);
    }
    int status_row = status_row_for(rows);
    if (status_row == g_console.status_row) return;
    video_resize(status_row + 2, g_console.status_row, status_row);
    g_console.status_row = static_cast<std::uint8_t>(status_row);
    g_console.size_changed = true;
}

}   // namespace

void console_reset() {
    g_console = {};
    video_reset();
}

void console_init(bool caller_on_stdio) {
    auto pcb = env_get("PCB");
    if ((pcb && pcb->find("/BIO") != std::string::npos) || env_get("OVCRT")) g_console.direct_video = false;
    g_console.foreground = g_video.text_attr & 0x07;
    g_console.background = (g_video.text_attr >> 4) & 0x07;

    auto comdev = env_get("COMDEV");
    caller_on_stdio = caller_on_stdio || (comdev && *comdev == "stdio");
    terminal_mode mode = terminal_open(g_console.direct_video ? terminal_mode::direct : terminal_mode::stream,
                                       caller_on_stdio);
    g_console.enabled = mode != terminal_mode::off;
    // Nobody will see the cells: the cursor alone is kept, for the line
    // editor's wrap and the More prompt's row.
    g_console.keep_cells = g_console.enabled;
    if (mode == terminal_mode::direct) {
        int rows = terminal_rows();
        if (rows < 3) rows = 25;
        g_console.status_row = static_cast<std::uint8_t>(status_row_for(rows));
    }
    video_init(g_console.status_row + 2);
    full_window();
    if (g_console.enabled) {
        if (terminal_fd() >= 0) wait_watch(terminal_fd(), POLLIN);
        console_flush();
    }
}

void console_close() {
    if (!g_console.enabled) return;
    console_flush();
    if (terminal_fd() >= 0) wait_watch(terminal_fd(), 0);
    terminal_close();
    g_console.enabled = false;
}

void ansi_filter(std::string_view text) {
    std::size_t i = 0;
    if (g_console.in_sequence) i = parse_sequence(text, 0);
    if (!g_console.enabled && !g_console.keep_cells) {
        headless_filter(text, i);
        return;
    }
    while (i < text.size()) {
        const std::size_t esc = text.find('\x1b', i);
        if (esc == std::string_view::npos) {
            console_file_write(text.substr(i));
            return;
        }
        console_file_write(text.substr(i, esc - i));
        // The byte after ESC (normally '[') is passed over unexamined.
        const std::size_t params = esc + 2 > text.size() ? text.size() : esc + 2;
        if (std::size_t after = remembered_colours(text, params); after != 0) {
            i = after;
            continue;
        }
        start_sequence();
        i = parse_sequence(text, params);
        if (!g_console.in_sequence) remember_colours(text.substr(params, i - params));
    }
}

void local_write(std::string_view text) {
    ansi_filter(text);
    if (!g_console.enabled) return;
    std::uint32_t now = clock_ms();
    if (!g_console.painted_once || now - g_console.last_paint_ms >= paint_interval_ms) console_flush();
    else g_console.paint_pending = true;
}

void local_line_end() {
    if (g_console.enabled || g_console.keep_cells || g_console.in_sequence) {
        local_write("\r\n");
        return;
    }
    // As the headless pass moves over CR LF: into the window, a cursor left
    // past column 80 by a clipped write onto the next row first, then column
    // 1 of the row below, the window's last row staying the last.
    const int bottom = g_video.window_bottom;
    int y = std::clamp(g_video.cursor_y, g_video.window_top, bottom);
    if (g_video.cursor_x > screen_columns && y < bottom) ++y;
    if (y < bottom) ++y;
    video_put_cursor(1, y);
    unpark_cursor();
}

void local_report(std::string_view text) {
    local_write(text);
    if (g_console.enabled) console_flush();
    else process_report(log_text(text));
}

void local_keep_after_close(std::string_view text) {
    if (g_console.enabled && g_console.direct_video) terminal_note_after_close(text);
}

void console_flush() {
    g_console.paint_pending = false;
    if (!g_console.enabled) return;
    g_console.painted_once = true;
    g_console.last_paint_ms = clock_ms();
    if (g_console.direct_video) follow_terminal_size();
    if (g_console.direct_video && g_video.any_dirty) {
        for (int y = 1; y <= g_video.rows; ++y) {
            if (!video_take_dirty_row(y)) continue;
            if (y == 1 && g_console.too_small) {
                terminal_paint_row(1, small_screen_notice(terminal_columns(), terminal_rows()));
                continue;
            }
            terminal_paint_row(
                y, std::span<const screen_cell>(
                       g_video.cells.data() + static_cast<std::size_t>((y - 1) * screen_columns), screen_columns));
        }
        video_all_painted();
    }
    if (g_console.cursor_parked) terminal_show(1, g_console.status_row + 3);
    else terminal_show(g_video.cursor_x, g_video.cursor_y);
}

bool console_follow_terminal() {
    if (g_console.enabled && g_console.direct_video) follow_terminal_size();
    bool changed = g_console.size_changed;
    g_console.size_changed = false;
    return changed;
}

void caller_window() { video_set_window(1, g_console.status_row); }
void full_window() { video_set_window(1, g_console.status_row + 2); }

void local_gotoxy(int x, int y) { video_gotoxy(x < 1 ? 1 : x, y < 1 ? 1 : y); }

void ansi_gotoxy(int x, int y) {
    local_gotoxy(x, y);
    g_console.cursor_placed = true;
}

int where_x() { return video_where_x(); }
int where_y() { return video_where_y(); }

void local_clear() {
    int top = g_video.window_top;
    int bottom = g_video.window_bottom;
    int x = g_video.cursor_x;
    int y = g_video.cursor_y;
    caller_window();
    video_clear_window();
    // The caller window was the window: the cursor stays at its top left.
    if (top == 1 && bottom == g_console.status_row) return;
    video_keep_window(top, bottom);
    if (y > g_console.status_row) video_put_cursor(x, y);
}

void clear_window() { video_clear_window(); }

void local_clear_eol() {
    if (g_console.keep_cells) video_clear_eol();
}

void colour_normal() { video_set_attr(0x0F); }
void colour_reverse() { video_set_attr(0x70); }
void colour_blink() { video_set_attr(0xF0); }
void save_attr() { g_console.saved_attr = g_video.text_attr; }
void restore_attr() { video_set_attr(g_console.saved_attr); }
std::uint8_t text_attr() { return g_video.text_attr; }
void set_text_attr(std::uint8_t attr) { video_set_attr(attr); }

void park_cursor() {
    g_console.cursor_parked = true;
    if (g_console.enabled) console_flush();
}
