// SPDX-License-Identifier: MIT
// What the local console costs: the ANSI interpreter writing into video
// memory. Text reaches local_write in pieces of at most 255 bytes (one
// output call each), so both figures feed it that way. A 20 MiB/s display
// file needs the console well above 20 MiB/s.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "screen/local_screen.h"
#include "screen/video_memory.h"

namespace {

constexpr std::size_t piece_bytes = 255;

// 24 rows of 79 characters with a colour change every dozen, the cursor sent
// home first: what a coloured full-screen menu looks like on the line.
std::string coloured_screen() {
    static constexpr std::string_view colours[] = {"\x1b[1;33;44m", "\x1b[0;37m", "\x1b[1;32m", "\x1b[0;36;40m"};
    std::string screen = "\x1b[2J\x1b[H";
    for (int row = 0; row < 24; ++row) {
        int width = 0;
        for (int run = 0; width < 79; ++run) {
            screen += colours[static_cast<std::size_t>(row + run) % 4];
            int n = width + 12 > 79 ? 79 - width : 12;
            for (int i = 0; i < n; ++i) screen += static_cast<char>('A' + (row + i) % 26);
            width += n;
        }
        screen += "\r\n";
    }
    return screen;
}

std::string coloured_stream(std::size_t bytes) {
    std::string text;
    const std::string line = "\x1b[1;33m Halvoric \x1b[0;37m top players \x1b[1;37;44m 12,345 \x1b[0m" +
                             std::string(40, '-') + "\r\n";
    while (text.size() < bytes) text += line;
    text.resize(bytes);
    return text;
}

void write_in_pieces(std::string_view text) {
    while (!text.empty()) {
        std::size_t n = text.size() < piece_bytes ? text.size() : piece_bytes;
        local_write(text.substr(0, n));
        text.remove_prefix(n);
    }
}

void start_console() {
    console_reset();
    video_init(25);
    caller_window();
}

void console_screen_24_lines(benchmark::State& state) {
    start_console();
    const std::string screen = coloured_screen();
    for (auto _ : state) {
        write_in_pieces(screen);
        benchmark::DoNotOptimize(g_video.cells.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * screen.size()));
}
BENCHMARK(console_screen_24_lines);

void console_stream_1mib(benchmark::State& state) {
    start_console();
    const std::string text = coloured_stream(1u << 20);
    for (auto _ : state) {
        write_in_pieces(text);
        benchmark::DoNotOptimize(g_video.cells.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(console_stream_1mib)->Unit(benchmark::kMillisecond);

// Plain text with no sequence at all: the scrolling caller window alone.
void console_stream_1mib_plain(benchmark::State& state) {
    start_console();
    std::string text;
    while (text.size() < (1u << 20)) text += std::string(78, 'x') + "\r\n";
    for (auto _ : state) {
        write_in_pieces(text);
        benchmark::DoNotOptimize(g_video.cells.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(console_stream_1mib_plain)->Unit(benchmark::kMillisecond);

// Without a console (a door started by a host) only the cursor and the
// colours are kept: a coloured display file's line as the door sends it,
// reset-first colour sequences between short runs of box glyphs.
void console_headless_coloured_1mib(benchmark::State& state) {
    start_console();
    g_console.keep_cells = false;
    std::string text;
    const std::string line =
        "\x1b[0;1;34m\xc4\xc4\xda\x1b[0;1;37m\xbf \x1b[0;34m\xc4\xc4\xc4\xc4\xc4\xd9"
        "\x1b[0;1;34m\xb3 \x1b[0;36mWhy do you want to chat\x1b[0;32m?\x1b[0m     \r\n";
    while (text.size() < (1u << 20)) text += line;
    for (auto _ : state) {
        write_in_pieces(text);
        benchmark::DoNotOptimize(g_video.cursor_x);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(console_headless_coloured_1mib)->Unit(benchmark::kMillisecond);

}   // namespace
