// SPDX-License-Identifier: MIT
// Display files and help files of any content, shown to an ANSI or a plain
// caller with paging on, the caller answering the More prompts with the
// keys at the end of the input. Input: a flag byte, the file, then after a
// NUL the caller's keys (for help files, the first line is the topic asked).
#include "bbs/records/pcboard_records.h"
#include "bbs/records/user_record.h"
#include "bbs/state/door_state.h"
#include "display/colour_codes.h"
#include "display/display_files.h"
#include "display/output.h"
#include "fileareas/file_area_check.h"
#include "fuzz/fuzz_support.h"
#include "input/line_input.h"

namespace {
int mode = display_mode_ordinary;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz_reset();
    fuzz_remote_caller();
    const std::uint8_t flags = data[0];
    const int modes[] = {display_mode_ordinary, display_mode_logoff, display_mode_help, display_mode_ordinary};
    mode = modes[flags & 3];
    g_colour.ansi_enabled = (flags & 4) != 0;
    g_pcb.graphics_mode = g_colour.ansi_enabled ? 'Y' : 'N';
    g_door.pause_disabled = (flags & 8) != 0;
    set_user_byte(user_field::page_length, static_cast<std::uint8_t>(flags >> 4));
    auto [file, keys] = fuzz_split({data + 1, size - 1}, std::string_view("\0", 1));
    fuzz_write_file("SCREEN", {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
    fuzz_write_file("SCREENG", {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
    if (mode == display_mode_help) {
        std::size_t line_end = keys.find('\r');
        g_input.command_buffer = std::string(keys.substr(0, std::min<std::size_t>(line_end, 255)));
        if (line_end != std::string_view::npos) keys.remove_prefix(line_end + 1);
        else keys = {};
    }
    fuzz_caller_types(keys);
    fuzz_run([] { display_file((fuzz_dir() / "SCREEN").string(), mode); });
    return 0;
}
