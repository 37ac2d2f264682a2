// SPDX-License-Identifier: MIT
// How fast a display file streams through the reader and the output channel:
// a 4 MiB screen of coloured 78-character lines, shown non-stop to a local
// caller (nothing on the serial line), so the figure is the door's own cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bbs/records/pcboard_sys.h"
#include "bbs/state/door_state.h"
#include "core/call.h"
#include "display/colour_codes.h"
#include "display/display_files.h"
#include "display/output.h"
#include "platform/clock.h"
#include "program/reactions.h"
#include "program/startup.h"

namespace {

std::string make_screen(std::size_t bytes) {
    std::string screen;
    const std::string line = "@X0E Halvoric @X07 top players @X1F 12,345 @X07 " + std::string(38, '-') + "\r\n";
    while (screen.size() < bytes) screen += line;
    return screen;
}

// A caller logged on this minute with a day to spend: without time left
// the file would not be shown at all.
void caller_with_time() {
    wall_time now = clock_now();
    set_pcbsys_int(pcbsys_field::logon_minute, static_cast<std::int16_t>(now.hour * 60 + now.minute));
    set_pcbsys_int(pcbsys_field::time_allowed, 1440);
}

void display_file_stream(benchmark::State& state) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "DFBENCH.TXT";
    const std::string screen = make_screen(4u << 20);
    std::ofstream(path, std::ios::binary).write(screen.data(), static_cast<std::streamsize>(screen.size()));
    install_reactions();   // the time check and the paging, as start-up has them
    set_local_connect(true);
    g_colour.ansi_enabled = true;
    caller_with_time();
    for (auto _ : state) {
        g_door.pause_disabled = true;
        paging_restart();
        show_display_file(path.string());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * screen.size()));
    std::filesystem::remove(path);
}
BENCHMARK(display_file_stream)->Unit(benchmark::kMillisecond);

}   // namespace
