// SPDX-License-Identifier: MIT
#include "tests/screen/console_fixture.h"

#include "core/waits.h"
#include "tests/fakes/fake_env.h"

namespace {

using local_screen = console_test;

TEST_F(local_screen, colour_sequences_set_the_pc_attribute) {
    console_init();
    struct {
        const char* text;
        std::uint8_t want;
    } cases[] = {
        {"\x1b[1;33;44m", 0x1E},   // bright yellow on blue
        {"\x1b[0m", 0x07},         // light grey on black
        {"\x1b[31m", 0x04},        // ANSI red is PC colour 4
        {"\x1b[5;36;41m", 0xC3},   // blink, cyan on red
        {"\x1b[m", 0xC3},          // no parameter: no change
        {"\x1b[0;1m", 0x0F},       // reset, then bold
        {"\x1b[99;32m", 0x0A},     // an unknown parameter is skipped; bold stays from the attribute
    };
    for (auto& c : cases) {
        local_write(c.text);
        EXPECT_EQ(text_attr(), c.want) << c.text + 1;
    }
    local_write("Hi");
    EXPECT_EQ(row(1), "Hi");   // the sequences themselves leave no trace
    EXPECT_EQ(attr_at(1, 1), 0x0A);
}

// A coloured screen sends the same few sequences again and again; each
// must set what it set the first time only where that cannot depend on the
// colours before it (a sequence without the reset keeps bold and blink).
TEST_F(local_screen, a_colour_sequence_met_again_sets_what_its_bytes_say) {
    console_init();
    struct {
        const char* text;
        std::uint8_t want;
    } cases[] = {
        {"\x1b[0;1;33;44m", 0x1E},
        {"\x1b[5;31m", 0x9C},
        {"\x1b[0;1;33;44m", 0x1E},
        {"\x1b[1;31m", 0x1C},
        {"\x1b[0;42m", 0x27},
        {"\x1b[1;31m", 0x2C},
        {"\x1b[0;24m", 0x07},
        {"\x1b[0;42m", 0x27},
        {"\x1b[5m", 0xA7},
        {"\x1b[0;24m", 0x07},
        {"\x1b[0m", 0x07},
        {"\x1b[5m", 0x87},
        {"\x1b[0m", 0x07},
        // The same first eight bytes, another end.
        {"\x1b[0;1;33;45m", 0x5E},
        {"\x1b[0;1;33;44m", 0x1E},
        {"\x1b[0;1;33;45m", 0x5E},
        // A reset further on sets everything too (256 wraps to 0); without
        // one the colours before still count.
        {"\x1b[5;44m", 0x9E},
        {"\x1b[5;31;0;1m", 0x0F},
        {"\x1b[44m", 0x1F},
        {"\x1b[5;31;0;1m", 0x0F},
        {"\x1b[0m", 0x07},
        {"\x1b[44m", 0x17},
        {"\x1b[256;33m", 0x06},
        {"\x1b[1;5;46m", 0xBE},
        {"\x1b[256;33m", 0x06},
        {"\x1b[31;0m", 0x07},
        {"\x1b[1;32m", 0x0A},
        {"\x1b[31;0m", 0x07},
    };
    for (auto& c : cases) {
        local_write(c.text);
        EXPECT_EQ(text_attr(), c.want) << c.text + 1;
    }
    // In one write with text between, and cut by the end of a write after
    // it was met whole.
    local_write("\x1b[0;1;32mA\x1b[0;34mB\x1b[0;1;32mC\x1b[0;1;3");
    local_write("1mD\x1b[0;34mE");
    EXPECT_EQ(row(1), "ABCDE");
    const std::uint8_t want[] = {0x0A, 0x01, 0x0A, 0x0C, 0x01};
    for (int x = 1; x <= 5; ++x) EXPECT_EQ(attr_at(x, 1), want[x - 1]) << x;
}

// More sequences than places to remember them: each still sets what its
// own parameters say, whether text follows it in the write or not.
TEST_F(local_screen, many_colour_sequences_each_set_their_own_colours) {
    console_init();
    constexpr std::uint8_t pc_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};   // ANSI colour -> PC colour
    std::vector<std::vector<int>> all;
    for (int mode : {1, 5})
        for (int base : {30, 40})
            for (int c = 0; c < 8; ++c) all.push_back({0, mode, base + c});
    for (int f = 0; f < 8; ++f)
        for (int b = 0; b < 8; ++b) all.push_back({0, 30 + f, 40 + b});
    for (int round = 0; round < 2; ++round) {
        for (const auto& params : all) {
            int fg = 7, bg = 0, bold = 0, blink = 0;
            std::string text = "\x1b[";
            for (int p : params) {
                if (p == 0) fg = 7, bg = 0, bold = 0, blink = 0;
                if (p == 1) bold = 1;
                if (p == 5) blink = 1;
                if (p >= 30 && p <= 37) fg = pc_colour[p - 30];
                if (p >= 40 && p <= 47) bg = pc_colour[p - 40];
                text += std::to_string(p) + ";";
            }
            text.back() = 'm';
            const auto want = static_cast<std::uint8_t>(fg + 16 * bg + 8 * bold + 128 * blink);
            local_write(round == 0 ? text + "some text after" : text);
            EXPECT_EQ(text_attr(), want) << text.substr(1) << " round " << round;
        }
    }
}

TEST_F(local_screen, sequence_split_across_writes_is_understood) {
    console_init();
    local_write("A\x1b[1;3");
    local_write("1mB\x1b[5;10HC");
    EXPECT_EQ(row(1), "AB");
    EXPECT_EQ(attr_at(1, 1), 0x07);
    EXPECT_EQ(attr_at(2, 1), 0x0C);         // bright red
    EXPECT_EQ(video_cell(10, 5).ch, 'C');   // the second write was scanned further

    // ESC alone at the end: the next write's first character is already
    // part of the sequence (here a parameter).
    local_write("\x1b");
    local_write("5mD");
    EXPECT_EQ(attr_at(11, 5), 0x8C);
}

TEST_F(local_screen, cursor_moves_are_clipped_to_the_window) {
    console_init();
    caller_window();   // rows 1..23
    struct {
        const char* text;
        int x, y;
    } cases[] = {
        {"\x1b[5;10H", 10, 5},   {"\x1b[H", 1, 1},
        {"\x1b[;5H", 5, 1},      {"\x1b[2;7f", 7, 2},
        {"\x1b[3A", 7, 1},       {"\x1b[4B", 7, 5},
        {"\x1b[2C", 9, 5},       {"\x1b[20D", 1, 5},
        {"\x1b[99C", 1, 5},   // beyond the window: stays
        {"\x1b[30B", 1, 5},   // below the caller window: stays
        {"\x1b[23;80H", 80, 23}, {"\x1b[s\x1b[H\x1b[u", 80, 23},
    };
    for (auto& c : cases) {
        local_write(c.text);
        EXPECT_EQ(where_x(), c.x) << c.text + 1;
        EXPECT_EQ(where_y(), c.y) << c.text + 1;
    }
    EXPECT_TRUE(g_console.cursor_placed);
}

TEST_F(local_screen, clear_screen_clears_the_caller_window_only) {
    console_init();
    full_window();
    local_gotoxy(1, 24);
    local_write("status one");
    local_gotoxy(1, 25);
    local_write("status two");
    caller_window();
    local_write("caller text\r\nline two");
    local_write("\x1b[2J");
    for (int y = 1; y <= 23; ++y) EXPECT_EQ(row(y), "") << y;
    EXPECT_EQ(row(24), "status one");
    EXPECT_EQ(row(25), "status two");
    EXPECT_EQ(where_x(), 1);
    EXPECT_EQ(where_y(), 1);

    local_write("again");
    local_clear();
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(row(24), "status one");
}

TEST_F(local_screen, text_scrolls_inside_the_caller_window) {
    console_init();
    full_window();
    local_gotoxy(1, 24);
    local_write("status");
    caller_window();
    for (int i = 1; i <= 24; ++i) local_write("line " + std::to_string(i) + "\r\n");
    EXPECT_EQ(row(1), "line 3");
    EXPECT_EQ(row(22), "line 24");
    EXPECT_EQ(row(23), "");
    EXPECT_EQ(row(24), "status");   // never scrolled into
    // A full row wraps to the next.
    local_write(std::string(80, 'x') + "y");
    EXPECT_EQ(row(22), std::string(80, 'x'));
    EXPECT_EQ(row(23), "y");
}

TEST_F(local_screen, init_chooses_the_way_and_the_rows) {
    struct {
        const char* pcb;
        const char* ovcrt;
        terminal_mode available;
        int rows;
        bool direct;
        int status_row;
        bool enabled;
    } cases[] = {
        {nullptr, nullptr, terminal_mode::direct, 25, true, 23, true},
        {nullptr, nullptr, terminal_mode::direct, 50, true, 48, true},
        {nullptr, nullptr, terminal_mode::direct, 43, true, 41, true},
        {"/BIO", nullptr, terminal_mode::direct, 50, false, 23, true},
        {"/X /BIO", nullptr, terminal_mode::direct, 50, false, 23, true},
        {nullptr, "1", terminal_mode::direct, 50, false, 23, true},
        {nullptr, nullptr, terminal_mode::off, 50, true, 23, false},
    };
    for (auto& c : cases) {
        reset_all();
        fake_terminal_reset();
        if (c.pcb) fake_env_set("PCB", c.pcb);
        if (c.ovcrt) fake_env_set("OVCRT", c.ovcrt);
        fake_terminal_set(c.available, c.rows);
        console_init();
        EXPECT_EQ(g_console.direct_video, c.direct) << c.rows;
        EXPECT_EQ(g_console.status_row, c.status_row) << c.rows;
        EXPECT_EQ(g_console.enabled, c.enabled) << c.rows;
        EXPECT_EQ(g_video.rows, c.status_row + 2);
    }
}

TEST_F(local_screen, caller_on_standard_io_asks_for_a_separate_terminal) {
    fake_env_set("COMDEV", "stdio");
    console_init();
    EXPECT_TRUE(fake_terminal().caller_on_stdio);
    reset_all();
    fake_terminal_reset();
    fake_env_set("COMDEV", "/dev/ttyS0");
    console_init();
    EXPECT_FALSE(fake_terminal().caller_on_stdio);
}

TEST_F(local_screen, bios_stream_carries_caller_text_but_not_the_status_rows) {
    fake_env_set("PCB", "/BIO");
    console_init();
    caller_window();
    local_write("\x1b[1;31mHello\r\n");
    full_window();
    local_gotoxy(1, 24);
    local_write("status text");
    EXPECT_EQ(fake_terminal().streamed, "Hello\r\n");
}

TEST_F(local_screen, streaming_output_is_painted_at_most_once_per_interval) {
    console_init();
    fake_clock_advance_ms(1000);
    int start = fake_terminal().paints;
    local_write("first");   // after a quiet spell: painted at once
    EXPECT_EQ(fake_terminal().paints, start + 1);
    for (int i = 0; i < 100; ++i) local_write("more text");
    EXPECT_EQ(fake_terminal().paints, start + 1);
    EXPECT_TRUE(g_console.paint_pending);
    fake_clock_advance_ms(paint_interval_ms);
    local_write("x");
    EXPECT_EQ(fake_terminal().paints, start + 2);
    // What is left over is painted when the door waits.
    local_write("tail");
    give_time_slice();
    EXPECT_FALSE(g_console.paint_pending);
    EXPECT_EQ(fake_terminal().paints, start + 3);
}

TEST_F(local_screen, parameters_stop_at_ten) {
    console_init();
    // Eleven parameters: the eleventh (44, blue background) is never stored.
    local_write("\x1b[0;0;0;0;0;0;0;0;0;33;44m");
    EXPECT_EQ(text_attr(), 0x06);
    // A value above 255 wraps in 8 bits: 287 is 31.
    local_write("\x1b[287m");
    EXPECT_EQ(text_attr(), 0x04);
}

}   // namespace

namespace {

// With no console to show it, the screen keeps only its cursor, and that
// cursor must land where the drawn screen's would: the line editor wraps
// and the More prompt counts rows by it.
TEST_F(local_screen, without_a_console_the_cursor_moves_as_on_the_drawn_screen) {
    const char* const texts[] = {
        "plain",         "\r\nsecond line\r\n\r\n",     "\x1b[5;10Hplaced\x1b[2Aup",
        "a\bb\b\bc\x07", "\x1b[2J\x1b[1;31mred\x1b[0m", "tab\there\x0c\x01glyphs below 14 that are no moves",
    };
    const std::string long_text = std::string(79, 'w') + "xy" + std::string(160, 'z') + "\r\n" + std::string(30, '\n') +
                                  "bottom" + std::string(80, 'q') + "\r" + std::string(400, 'r') + "\b\b" +
                                  std::string(77, 's');
    struct position {
        int x;
        int y;
    };
    auto run = [&](bool drawn) {
        std::vector<position> seen;
        reset_all();
        fake_terminal_set(drawn ? terminal_mode::direct : terminal_mode::off, 25);
        console_init();
        EXPECT_EQ(g_console.keep_cells, drawn);
        caller_window();
        for (const char* text : texts) {
            local_write(text);
            seen.push_back({where_x(), where_y()});
        }
        local_write(long_text);
        seen.push_back({where_x(), where_y()});
        local_write("\x1b[3;1H" + std::string(80, 'e'));   // ends exactly at the row's end
        seen.push_back({where_x(), where_y()});
        // A coloured screen's short runs of box glyphs between codes, up to
        // and over the row's end, and ones cut by a control byte.
        const std::string boxes = "\x1b[0;1;34m\xc4\xc4\xda\xbf\x1b[0m\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4";
        for (int lead : {60, 70, 74, 77, 79}) {
            // Appended, not "\r" + std::string(...): GCC 12 at -O3 sees a false
            // overlap (-Wrestrict) in the insert that operator+ makes of that.
            local_write(std::string("\r").append(static_cast<std::size_t>(lead), 'b') + boxes +
                        "\x1b[0;1mend\b\xb3\xb3\n");
            seen.push_back({where_x(), where_y()});
            local_write("\x1b[0;34m\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\t\xc4\xc4\x1b[0mxy");
            seen.push_back({where_x(), where_y()});
        }
        return seen;
    };
    const auto drawn = run(true);
    const auto kept = run(false);
    ASSERT_EQ(drawn.size(), kept.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(kept[i].x, drawn[i].x) << i;
        EXPECT_EQ(kept[i].y, drawn[i].y) << i;
    }
    EXPECT_EQ(video_row_text(1), std::string(80, ' '));   // nothing was drawn
}

}   // namespace

namespace {

// Every colour form a display file sends (the reset, then bold, the ANSI
// foreground, blink and the background as an attribute needs them), made
// from the SGR rules: PC colour numbers run blue, green, red where ANSI's
// run red, green, blue.
std::vector<std::string> door_colour_forms() {
    constexpr int ansi_of_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    std::vector<std::string> forms;
    for (int attr = 0; attr < 256; ++attr) {
        std::string form = "\x1b[0";
        if (attr & 0x08) form += ";1";
        if ((attr & 0x07) != 7) form += ";3" + std::to_string(ansi_of_pc[attr & 0x07]);
        if (attr & 0x80) form += ";5";
        if ((attr & 0x70) != 0) form += ";4" + std::to_string(ansi_of_pc[(attr >> 4) & 0x07]);
        forms.push_back(form + "m");
    }
    return forms;
}

// Without a console the interpreter keeps the cursor and the colours on a
// path of its own; after every write they must be what the drawn screen's
// interpreter has: the colour forms met the first time and again, between
// runs of glyphs of every length up to and past the row's end, cut by the
// end of a write, next to cursor moves, saves and clears, on the bottom row
// where the window scrolls, after a clipped write, from below the window,
// with the line ends of local_line_end between them, and on a monochrome
// screen.
TEST_F(local_screen, without_a_console_colours_and_cursor_follow_the_drawn_screen) {
    const std::vector<std::string> forms = door_colour_forms();
    std::vector<std::string> writes;
    for (std::size_t n = 0; n < forms.size(); ++n) {
        const std::string glyphs(n % 23, static_cast<char>('A' + n % 26));
        writes.push_back(forms[n] + glyphs + forms[(n * 7) % forms.size()] + "\xc4\xb3" + forms[n]);
    }
    for (std::size_t n = 0; n < forms.size(); n += 5) {   // met again, ending each write at a sequence
        writes.push_back(std::string(n % 81, 'g') + forms[n]);
        writes.push_back(forms[n].substr(0, n % forms[n].size()));   // cut: the rest in the next write
        writes.push_back(forms[n].substr(n % forms[n].size()) + "x");
    }
    const char* const others[] = {
        "\x1b[1m",
        "\x1b[5;31m",
        "\x1b[m",
        "\x1b[0;1;33;44m",
        "\x1b[1;31m",
        "\x1b[0;24m",
        "\x1b[0;0;0;0;0;0;0;0;0;33;44m",
        "\x1b[287m",
        "\x1b[0;1;33;45;5m",
        "\x1b[0;1;33;45;5mtail",
        "\x1b[0;1",
        ";34m",
        "\x1b(0mX",
        "\x1b[10;70Hplaced",
        "\x1b[2A\x1b[5C\x1b[3D\x1b[B",
        "\x1b[s\x1b[24;1Hbottom\x1b[u",
        "\x1b[K",
        "\x1b[2J",
        "\x1b[25;75H0123456789abcdef",
        "\r\n\r\n\n\n",
        "\x1b[0;34m\xc4\x07\xc4\b\b\b\b\t\x01",
        "\x1b[0m",
        "\x1b",
        "[0;1;36mafter a cut ESC",
        "\x1b[",
        "0;35m",
        "\x1b[0;1;32",
        "m",
        "\x1b[5;31;0;1m",
        "\x1b[44m",
        "\x1b[5;31;0;1mx",
        "\x1b[44m",
        "\x1b[256;33m",
        "\x1b[1;;0m",
        "\x1b[31;0m",
    };
    for (const char* text : others) writes.push_back(text);
    for (std::size_t length : {79, 80, 81, 159, 160, 161, 240, 400})   // one run over one row's end or more
        writes.push_back(std::string("\r").append(length, 'w') + "\x1b[0;1;31m");   // appended: as above
    std::string long_line;
    for (int n = 0; n < 40; ++n)
        long_line += forms[static_cast<std::size_t>(n * 13 % 256)] + std::string(static_cast<std::size_t>(n % 9), '-');
    writes.push_back(long_line + "\r\n");
    for (int n = 0; n < 30; ++n) writes.push_back(long_line);   // wraps and scrolls at the bottom

    struct seen_state {
        int x, y;
        std::uint8_t attr, foreground, background;
        bool placed, parked, in_sequence;
    };
    auto run = [&](bool drawn, bool monochrome) {
        std::vector<seen_state> seen;
        reset_all();
        fake_terminal_set(drawn ? terminal_mode::direct : terminal_mode::off, 25);
        console_init();
        g_console.monochrome = monochrome;
        caller_window();
        for (std::size_t n = 0; n < writes.size(); ++n) {
            if (n % 17 == 0) park_cursor();
            // The status rows' way of writing leaves the cursor past column 80.
            auto clipped = [n] {
                local_gotoxy(76, 2 + static_cast<int>(n % 24));
                video_write_clipped("clipped");
            };
            if (n % 29 == 0) clipped();
            if (n % 37 == 0) video_put_cursor(10, 25);   // below the caller window, as a shrunk screen can leave it
            local_write(writes[n]);
            if (n % 31 == 0) clipped();
            if (n % 37 == 3) video_put_cursor(10, 25);
            if (n % 3 == 0 || n % 31 == 0) local_line_end();
            seen.push_back({where_x(), where_y(), text_attr(), g_console.foreground, g_console.background,
                            g_console.cursor_placed, g_console.cursor_parked, g_console.in_sequence});
        }
        return seen;
    };
    for (bool monochrome : {false, true}) {
        const auto drawn = run(true, monochrome);
        const auto kept = run(false, monochrome);
        ASSERT_EQ(drawn.size(), kept.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "write " << i << (monochrome ? " (monochrome)" : ""));
            EXPECT_EQ(kept[i].x, drawn[i].x);
            EXPECT_EQ(kept[i].y, drawn[i].y);
            EXPECT_EQ(kept[i].attr, drawn[i].attr);
            EXPECT_EQ(kept[i].foreground, drawn[i].foreground);
            EXPECT_EQ(kept[i].background, drawn[i].background);
            EXPECT_EQ(kept[i].placed, drawn[i].placed);
            EXPECT_EQ(kept[i].parked, drawn[i].parked);
            EXPECT_EQ(kept[i].in_sequence, drawn[i].in_sequence);
        }
    }
}

}   // namespace

namespace {

// The status line's clipped write leaves the cursor past column 80. On the
// caller window's last row what comes next stays on that row, with a console
// (the window scrolls) and without one (only the cursor is kept).
TEST_F(local_screen, after_a_clipped_write_on_the_last_row_the_cursor_stays_in_the_window) {
    struct {
        const char* what;
        void (*next)();
        int x;
    } cases[] = {
        {"line end", [] { local_line_end(); }, 1},
        {"text", [] { local_write("next"); }, 5},
        {"colour then text", [] { local_write("\x1b[0;1;31mred"); }, 4},
        {"CR LF in a write", [] { local_write("\r\nab"); }, 3},
    };
    for (bool drawn : {true, false}) {
        for (const auto& c : cases) {
            reset_all();
            fake_terminal_set(drawn ? terminal_mode::direct : terminal_mode::off, 25);
            console_init();
            caller_window();
            local_gotoxy(76, 23);
            video_write_clipped("clipped");
            c.next();
            SCOPED_TRACE(testing::Message() << c.what << (drawn ? ", drawn" : ", no console"));
            EXPECT_EQ(where_y(), 23);
            EXPECT_EQ(where_x(), c.x);
        }
    }
}

}   // namespace
