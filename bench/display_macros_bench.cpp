// SPDX-License-Identifier: MIT
// Macro expansion and the output channel on the texts a coloured screen is
// made of. The local display and the serial line are off, so the figures are
// the display layer's own cost.
#include <benchmark/benchmark.h>

#include <string>

#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys_fields.h"
#include "bbs/state/door_state.h"
#include "core/call.h"
#include "display/colour_codes.h"
#include "display/macros.h"
#include "display/output.h"
#include "program/reactions.h"
#include "program/startup.h"

namespace {

const std::string coloured_line =
    "@X0E  Halvoric @X0F| @X0AScore: @X0B$5W$ @X0F| @X0CPot: @X0D$6W$ @X07 $NAME$ @X1F>>@X07";

void quiet_channel() {
    install_reactions();                           // $NAME$ and the other caller values
    set_local_connect(true);                       // nothing to the serial line
    set_pcbsys_char(pcbsys_field::display, ' ');   // local display off
    g_colour.ansi_enabled = true;
    g_door.user_name = "ANN SMITH";
}

void expand_coloured_line(benchmark::State& state) {
    quiet_channel();
    for (auto _ : state) {
        std::string text = coloured_line;
        expand_macros(text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(expand_coloured_line);

// A line of the coloured throughput screen as the display-file reader hands
// it over: its @X codes already converted, a value, the time left and a
// colour word still to expand.
void expand_display_line(benchmark::State& state) {
    quiet_channel();
    g_door.first_name = "ANN";
    const std::string line =
        "\x1b[0;1;34m\xb3 \x1b[0;34m\xc0\xc4\xc4\xc4\x1b[0;1;34m\xc4\x1b[0;1m\xbf "
        "\x1b[0;1;33m@FIRST@\x1b[0m (@TIMELEFT@ left) $YELLOW$";
    for (auto _ : state) {
        std::string text = line;
        expand_macros(text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(expand_display_line);

void expand_plain_line(benchmark::State& state) {
    quiet_channel();
    std::string line(79, 'x');
    for (auto _ : state) {
        expand_macros(line);
        benchmark::DoNotOptimize(line);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 79);
}
BENCHMARK(expand_plain_line);

// A 24-line coloured screen through display_line.
void coloured_screen(benchmark::State& state) {
    quiet_channel();
    for (auto _ : state) {
        for (int row = 0; row < 24; ++row) display_line(coloured_line);
        paging_restart();
    }
}
BENCHMARK(coloured_screen)->Unit(benchmark::kMicrosecond);

}   // namespace
