// SPDX-License-Identifier: MIT
// The NAME=value settings lines of the door's configuration file, of any
// content (one line per input line): each line read on its own, the values
// within their bounds, and the file read the same way as the lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bbs/records/door_settings.h"
#include "bbs/state/door_state.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_reset();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // The lines one by one, as the reader hands them over.
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start,
                                            end == std::string_view::npos ? std::string_view::npos : end - start);
        bool taken = take_door_setting(line);
        if (taken && line.find('=') == std::string_view::npos) fuzz_fail("a setting taken without a '='");
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (g_door_settings.idle_minutes && (*g_door_settings.idle_minutes < 0 || *g_door_settings.idle_minutes > 1440))
        fuzz_fail("IDLE_MINUTES outside 0..1440");
    // The same lines after the eight fixed ones of a configuration file.
    door_settings_reset();
    std::string file = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n" + std::string(text);
    fuzz_write_file("HALVORIC.CNF", {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
    g_door.config_file_name = (fuzz_dir() / "HALVORIC.CNF").string();
    if (fuzz_run([] { read_door_settings(); }) != -1) fuzz_fail("reading the settings lines ended the program");
    if (g_door_settings.caller_log && g_door_settings.caller_log->size() > 255)
        fuzz_fail("a setting over 255 characters");
    return 0;
}
