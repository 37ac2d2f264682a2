// SPDX-License-Identifier: MIT
// The local console's ANSI interpreter over any byte stream, split into
// writes at arbitrary points, on screens of any supported height.
#include "fuzz/fuzz_support.h"
#include "screen/local_screen.h"
#include "screen/video_memory.h"
#include "tests/fakes/fake_terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    fuzz_reset();
    const int rows = 3 + data[0] % 60;
    const std::size_t chunk = 1 + data[1] % 64;
    fake_terminal_set((data[0] & 0x80) != 0 ? terminal_mode::stream : terminal_mode::direct, rows);
    console_init();
    caller_window();
    std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    for (std::size_t at = 0; at < text.size(); at += chunk) {
        local_write(text.substr(at, chunk));
        if (g_video.cursor_x < 1 || g_video.cursor_x > screen_columns + 1) fuzz_fail("cursor column off the screen");
        if (g_video.cursor_y < g_video.window_top || g_video.cursor_y > g_video.window_bottom)
            fuzz_fail("cursor row outside the window");
    }
    console_close();
    return 0;
}
