// SPDX-License-Identifier: MIT
// PCBOARD.DAT as the sysop's editor (or a damaged disk) may leave it: any
// bytes, any line count, lines of any length.
#include "bbs/records/pcboard_dat.h"
#include "bbs/state/door_state.h"
#include "core/readbas.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_reset();
    fuzz_write_file("PCBOARD.DAT", {data, size});
    g_door.pcb_dir = fuzz_dir().string();
    int exit_code = fuzz_run([] { read_pcboard_dat(); });
    if (exit_code == -1 && g_readbas.buffer.data != nullptr) fuzz_fail("PCBOARD.DAT left open");
    if (g_pcbdat.name_extension.size() > 4 || g_pcbdat.colour_number.size() > 10 ||
        g_pcbdat.colour_intensity.size() > 4 || g_pcbdat.event_time.size() > 7 || g_pcbdat.default_colour.size() > 12)
        fuzz_fail("a PCBOARD.DAT value over its capacity");
    return 0;
}
