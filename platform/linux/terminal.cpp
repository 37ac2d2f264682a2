// SPDX-License-Identifier: MIT
// The sysop's terminal on Linux: ncurses for the full screen, plain writes
// for the BIOS stream, and our own decoder for the keys (read straight from
// the descriptor, so the door's poll sees them).
#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <deque>
#include <string>
#include <vector>

#include <curses.h>
#include <langinfo.h>
#include <locale.h>

#include "platform/linux/terminal_keys.h"

namespace {

struct linux_terminal_state {
    terminal_mode mode = terminal_mode::off;
    int in_fd = -1;
    int out_fd = -1;
    int tty_fd = -1;   // /dev/tty when we opened it
    FILE* curses_out = nullptr;
    FILE* curses_in = nullptr;
    SCREEN* screen = nullptr;
    termios saved{};
    bool saved_valid = false;
    bool colours = false;
    bool bright_colours = false;         // 16 colours: bright foregrounds as colours, not only bold
    std::string key_bytes;               // read but not yet decoded
    std::deque<std::uint8_t> keys;       // decoded, in BIOS form
    std::vector<terminal_cell> shadow;   // what the full screen holds, rows x 80
    int shown_lines = 0;                 // the terminal size curses drew for last
    int shown_cols = 0;
    std::string stream_out;
    std::string note_after_close;   // written once full screen has ended
    bool exit_hook = false;
    locale_t utf8 = static_cast<locale_t>(nullptr);   // what curses writes glyphs in
};

linux_terminal_state g_term;

// The glyphs go out as UTF-8 whatever the program's locale is: the door
// never calls setlocale (upper-casing CP437 bytes must not depend on the
// sysop's locale), so curses works in a locale of its own, made current for
// the calling thread only while it runs. The sysop's own locale when it is
// UTF-8, else C.UTF-8.
locale_t utf8_locale() {
    if (g_term.utf8) return g_term.utf8;
    locale_t own = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (own) {
        locale_t before = uselocale(own);
        bool is_utf8 = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
        uselocale(before);
        if (is_utf8) return g_term.utf8 = own;
        freelocale(own);
    }
    g_term.utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return g_term.utf8;
}

struct curses_locale {
    locale_t before = static_cast<locale_t>(nullptr);
    curses_locale() {
        if (locale_t loc = utf8_locale()) before = uselocale(loc);
    }
    ~curses_locale() {
        if (before) uselocale(before);
    }
    curses_locale(const curses_locale&) = delete;
    curses_locale& operator=(const curses_locale&) = delete;
};

constexpr std::size_t stream_flush_above = 8192;
constexpr int esc_wait_ms = 25;   // a lone ESC: how long to wait for the rest of a key

// Whether fd is the controlling terminal of our session. (An fd opened from
// /dev/tty stats as /dev/tty itself, device 5,0, so comparing devices cannot
// tell whether the controlling terminal is the caller's line.)
bool is_controlling_tty(int fd) {
    pid_t session = tcgetsid(fd);
    return session != -1 && session == getsid(0);
}

// The sysop's terminal when the caller is on standard input and output: the
// controlling terminal, unless it is the caller's line itself.
int separate_tty() {
    if (is_controlling_tty(0) || is_controlling_tty(1)) return -1;
    return open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;   // a terminal that takes nothing more is not worth dying for
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void flush_stream() {
    if (g_term.stream_out.empty()) return;
    write_all(g_term.out_fd, g_term.stream_out);
    g_term.stream_out.clear();
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// CP437 text for the plain terminal: CR, LF, BS and BEL as they are.
std::string plain_text(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto byte = static_cast<std::uint8_t>(c);
        if (byte == 13 || byte == 10 || byte == 8 || byte == 7) out += c;
        else append_utf8(out, cp437_to_unicode(byte));
    }
    return out;
}

// Raw keys for the stream: no echo, no line editing, no signals from the
// keyboard (Ctrl-C is a key, as on the PC); output processing stays.
void stream_raw_mode() {
    if (g_term.in_fd < 0 || tcgetattr(g_term.in_fd, &g_term.saved) != 0) return;
    g_term.saved_valid = true;
    termios raw = g_term.saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(g_term.in_fd, TCSANOW, &raw);
}

// PC colour number -> curses colour.
constexpr short curses_colour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

void init_colours() {
    if (!has_colors() || start_color() == ERR) return;
    g_term.colours = true;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    g_term.bright_colours = COLORS >= 16 && COLOR_PAIRS >= 129;
    int foregrounds = g_term.bright_colours ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < foregrounds; ++fg) {
            int pair = bg * foregrounds + fg + 1;
            if (pair >= COLOR_PAIRS) continue;
            short colour = static_cast<short>(curses_colour[fg & 7] + (fg >= 8 ? 8 : 0));
            init_pair(static_cast<short>(pair), colour, curses_colour[bg]);
        }
}

bool open_full_screen() {
    curses_locale in_utf8;
    // Copies of our own that a shell started from the door does not inherit.
    g_term.curses_out = fdopen(fcntl(g_term.out_fd, F_DUPFD_CLOEXEC, 0), "w");
    g_term.curses_in = fdopen(fcntl(g_term.in_fd >= 0 ? g_term.in_fd : g_term.out_fd, F_DUPFD_CLOEXEC, 0), "r");
    if (g_term.curses_out && g_term.curses_in) g_term.screen = newterm(nullptr, g_term.curses_out, g_term.curses_in);
    if (!g_term.screen) {
        if (g_term.curses_out) fclose(g_term.curses_out);
        if (g_term.curses_in) fclose(g_term.curses_in);
        g_term.curses_out = g_term.curses_in = nullptr;
        return false;
    }
    set_term(g_term.screen);
    raw();
    noecho();
    nonl();
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    init_colours();
    g_term.shadow.assign(static_cast<std::size_t>(LINES) * 80, terminal_cell{0, 0xFF});
    g_term.shown_lines = LINES;
    g_term.shown_cols = COLS;
    erase();
    refresh();
    return true;
}

void exit_hook() { terminal_close(); }

cchar_t to_cchar(terminal_cell cell) {
    attr_t attrs = A_NORMAL;
    int fg = cell.attr & 0x0F;
    int bg = (cell.attr >> 4) & 0x07;
    if (cell.attr & 0x80) attrs |= A_BLINK;
    short pair = 0;
    if (g_term.colours) {
        if (g_term.bright_colours) pair = static_cast<short>(bg * 16 + fg + 1);
        else pair = static_cast<short>(bg * 8 + (fg & 7) + 1);
        if (pair >= COLOR_PAIRS) pair = 0;
    } else if (bg != 0) {
        attrs |= A_REVERSE;
    }
    if ((fg & 8) && !g_term.bright_colours) attrs |= A_BOLD;
    wchar_t glyph[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.ch)), L'\0'};
    cchar_t out{};
    setcchar(&out, glyph, attrs, pair, nullptr);
    return out;
}

void read_available_keys() {
    if (g_term.in_fd < 0) return;
    char buffer[256];
    for (;;) {
        pollfd p{g_term.in_fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
        ssize_t n = read(g_term.in_fd, buffer, sizeof buffer);
        if (n <= 0) break;
        g_term.key_bytes.append(buffer, static_cast<std::size_t>(n));
        if (n < static_cast<ssize_t>(sizeof buffer)) break;
    }
}

void decode_keys() {
    while (!g_term.key_bytes.empty()) {
        key_decode d = decode_terminal_key(g_term.key_bytes, true);
        if (d.incomplete) {
            // The rest of a key sequence follows at once; a lone Esc does not.
            pollfd p{g_term.in_fd, POLLIN, 0};
            if (poll(&p, 1, esc_wait_ms) > 0) {
                std::size_t before = g_term.key_bytes.size();
                read_available_keys();
                if (g_term.key_bytes.size() > before) continue;
            }
            d = decode_terminal_key(g_term.key_bytes, false);
        }
        g_term.keys.insert(g_term.keys.end(), d.codes.begin(), d.codes.end());
        g_term.key_bytes.erase(0, d.used);
    }
}

int shadow_rows() { return static_cast<int>(g_term.shadow.size() / 80); }

// One cell onto the curses screen; cells beyond a terminal made smaller
// stay in the shadow only.
void draw_cell(int row, int x, terminal_cell cell) {
    if (row > LINES || x >= COLS) return;
    cchar_t c = to_cchar(cell);
    // The bottom right cell cannot be written by moving the cursor past it.
    if (row == LINES && x == COLS - 1) mvins_wch(row - 1, x, &c);
    else mvadd_wch(row - 1, x, &c);
}

// curses takes a new terminal size at its next refresh and keeps only what
// fits: the screen is drawn again from the shadow, so cells cut off by a
// smaller window come back when it grows.
void redraw_after_resize() {
    g_term.shown_lines = LINES;
    g_term.shown_cols = COLS;
    erase();
    for (int row = 1; row <= shadow_rows(); ++row)
        for (int x = 0; x < 80; ++x)
            draw_cell(row, x, g_term.shadow[static_cast<std::size_t>(row - 1) * 80 + static_cast<std::size_t>(x)]);
}

}   // namespace

terminal_mode terminal_open(terminal_mode wanted, bool caller_on_stdio) {
    if (g_term.mode != terminal_mode::off) terminal_close();
    if (wanted == terminal_mode::off) return terminal_mode::off;
    if (caller_on_stdio) {
        g_term.tty_fd = separate_tty();
        if (g_term.tty_fd < 0) return terminal_mode::off;
        g_term.in_fd = g_term.out_fd = g_term.tty_fd;
    } else {
        if (!isatty(1)) return terminal_mode::off;
        g_term.out_fd = 1;
        g_term.in_fd = isatty(0) ? 0 : -1;
    }
    g_term.mode = wanted;
    if (wanted == terminal_mode::direct && !open_full_screen()) g_term.mode = terminal_mode::stream;
    if (g_term.mode == terminal_mode::stream) stream_raw_mode();
    if (!g_term.exit_hook) {
        g_term.exit_hook = true;
        std::atexit(exit_hook);
    }
    return g_term.mode;
}

void terminal_close() {
    curses_locale in_utf8;
    if (g_term.mode == terminal_mode::direct && g_term.screen) {
        endwin();
        delscreen(g_term.screen);
        fclose(g_term.curses_out);
        fclose(g_term.curses_in);
        g_term.screen = nullptr;
        if (!g_term.note_after_close.empty()) write_all(g_term.out_fd, plain_text(g_term.note_after_close));
    }
    if (g_term.mode == terminal_mode::stream) flush_stream();
    if (g_term.saved_valid) tcsetattr(g_term.in_fd, TCSANOW, &g_term.saved);
    if (g_term.tty_fd >= 0) close(g_term.tty_fd);
    bool hook = g_term.exit_hook;
    locale_t utf8 = g_term.utf8;
    g_term = {};
    g_term.exit_hook = hook;
    g_term.utf8 = utf8;
}

terminal_mode terminal_current_mode() { return g_term.mode; }

void terminal_note_after_close(std::string_view text) {
    if (g_term.mode == terminal_mode::direct) g_term.note_after_close += text;
}

namespace {

// The terminal's size now, as the kernel has it: curses learns of a resize
// only at its next refresh, and the console wants to follow it before that.
winsize window_size() {
    winsize ws{};
    if (g_term.out_fd < 0 || ioctl(g_term.out_fd, TIOCGWINSZ, &ws) != 0) ws = {};
    return ws;
}

}   // namespace

int terminal_rows() {
    winsize ws = window_size();
    if (ws.ws_row > 0) return ws.ws_row;
    return g_term.mode == terminal_mode::direct ? LINES : 25;
}

int terminal_columns() {
    winsize ws = window_size();
    if (ws.ws_col > 0) return ws.ws_col;
    return g_term.mode == terminal_mode::direct ? COLS : 80;
}

int terminal_fd() { return g_term.mode == terminal_mode::off ? -1 : g_term.in_fd; }

void terminal_paint_row(int row, std::span<const terminal_cell> cells) {
    curses_locale in_utf8;
    if (g_term.mode != terminal_mode::direct || row < 1 || row > 255) return;
    // A terminal made taller has rows the shadow did not have yet.
    if (row > shadow_rows()) g_term.shadow.resize(static_cast<std::size_t>(row) * 80, terminal_cell{0, 0xFF});
    std::size_t base = static_cast<std::size_t>(row - 1) * 80;
    for (std::size_t x = 0; x < 80 && x < cells.size(); ++x) {
        terminal_cell& old = g_term.shadow[base + x];
        terminal_cell now = cells[x];
        if (old.ch == now.ch && old.attr == now.attr) continue;
        old = now;
        draw_cell(row, static_cast<int>(x), now);
    }
}

void terminal_show(int column, int row) {
    curses_locale in_utf8;
    if (g_term.mode == terminal_mode::stream) {
        flush_stream();
        return;
    }
    if (g_term.mode != terminal_mode::direct) return;
    if (LINES != g_term.shown_lines || COLS != g_term.shown_cols) redraw_after_resize();
    if (row >= 1 && row <= LINES && column >= 1 && column <= COLS) {
        curs_set(1);
        move(row - 1, column - 1);
    } else {
        curs_set(0);
    }
    refresh();
}

void terminal_stream(std::string_view text) {
    if (g_term.mode != terminal_mode::stream) return;
    for (char c : text) {
        auto byte = static_cast<std::uint8_t>(c);
        if (byte == 13 || byte == 10 || byte == 8 || byte == 7) g_term.stream_out += c;
        else append_utf8(g_term.stream_out, cp437_to_unicode(byte));
    }
    if (g_term.stream_out.size() > stream_flush_above) flush_stream();
}

void terminal_beep() {
    curses_locale in_utf8;
    if (g_term.mode == terminal_mode::direct) beep();
    else if (g_term.mode == terminal_mode::stream) g_term.stream_out += '\a';
}

bool terminal_key_waiting() {
    if (g_term.mode == terminal_mode::off) return false;
    if (g_term.keys.empty()) {
        read_available_keys();
        decode_keys();
    }
    return !g_term.keys.empty();
}

std::uint8_t terminal_read_key() {
    if (!terminal_key_waiting()) return 255;
    std::uint8_t key = g_term.keys.front();
    g_term.keys.pop_front();
    return key;
}

void terminal_suspend() {
    curses_locale in_utf8;
    if (g_term.mode == terminal_mode::direct) {
        def_prog_mode();
        endwin();
    } else if (g_term.mode == terminal_mode::stream) {
        flush_stream();
        if (g_term.saved_valid) tcsetattr(g_term.in_fd, TCSANOW, &g_term.saved);
    }
}

void terminal_resume() {
    curses_locale in_utf8;
    if (g_term.mode == terminal_mode::direct) {
        reset_prog_mode();
        clearok(curscr, TRUE);   // the child wrote over everything
        refresh();
        std::fill(g_term.shadow.begin(), g_term.shadow.end(), terminal_cell{0, 0xFF});
    } else if (g_term.mode == terminal_mode::stream) {
        stream_raw_mode();
    }
    g_term.key_bytes.clear();
    g_term.keys.clear();
}

int terminal_run_program(std::string_view program, std::string_view banner) {
    std::string path(program);
    terminal_suspend();
    // The terminal may now show the shell's own screen, where nothing that
    // was painted can be seen: the banner goes there (a stream has shown it).
    if (g_term.mode == terminal_mode::direct && !banner.empty()) write_all(g_term.out_fd, plain_text(banner));
    // A failed exec reports its errno through this pipe; a started program
    // closes it unwritten.
    int report[2] = {-1, -1};
    bool reporting = pipe2(report, O_CLOEXEC) == 0;
    pid_t child = fork();
    if (child == 0) {
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        signal(SIGTSTP, SIG_DFL);
        // With the caller on standard input and output the shell gets the
        // sysop's terminal instead.
        if (g_term.tty_fd >= 0) {
            dup2(g_term.tty_fd, 0);
            dup2(g_term.tty_fd, 1);
            dup2(g_term.tty_fd, 2);
        }
        execlp(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        int error = errno;
        if (reporting) {
            ssize_t ignored = write(report[1], &error, sizeof error);
            (void)ignored;
        }
        _exit(127);
    }
    if (reporting) close(report[1]);
    int status = -1;
    if (child > 0) {
        bool started = true;
        if (reporting) {
            int error = 0;
            ssize_t n;
            while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {}
            started = n <= 0;
        }
        int result = 0;
        while (waitpid(child, &result, 0) < 0 && errno == EINTR) {}
        if (started) status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }
    if (reporting) close(report[0]);
    terminal_resume();
    return status;
}
