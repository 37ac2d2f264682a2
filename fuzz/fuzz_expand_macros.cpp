// SPDX-License-Identifier: MIT
// Macro expansion over any text: values, colour words, @X codes and the
// actions (@MORE@, @WAIT@, @CLS@...). Input: a flag byte, the text, a NUL,
// then what the caller types at any prompt an action raises.
#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/state/door_state.h"
#include "display/colour_codes.h"
#include "display/macros.h"
#include "display/message_params.h"
#include "display/output.h"
#include "fuzz/fuzz_support.h"

namespace {
std::string text;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz_reset();
    fuzz_remote_caller();
    const std::uint8_t flags = data[0];
    g_colour.ansi_enabled = (flags & 1) != 0;
    g_pcb.graphics_mode = g_colour.ansi_enabled ? 'Y' : ((flags & 2) != 0 ? '7' : 'N');
    g_door.user_name = "ANN SMITH";
    g_door.first_name = "ANN";
    g_pcbdat.board_name = "THE TEST BOARD";
    g_pcbdat.sysop_name = "THE SYSOP";
    g_message_params.param2_text = "TWO $3$ @X1F";
    g_message_params.param3_text = "@CLS@$2$";
    auto [body, keys] = fuzz_split({data + 1, size - 1}, std::string_view("\0", 1));
    fuzz_caller_types(keys);
    text.assign(body.substr(0, 255));
    fuzz_run([] { expand_macros(text); });
    if (text.size() > 255) fuzz_fail("expanded text over 255");
    return 0;
}
