// SPDX-License-Identifier: MIT
// The prompt-answer table of any content, and any answer from the caller.
// Input: the caller's answer line, a CR, then the table.
#include "bbs/services/xlat.h"
#include "bbs/state/door_state.h"
#include "display/display_files.h"
#include "fuzz/fuzz_support.h"
#include "input/command_words.h"
#include "input/line_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_reset();
    fuzz_remote_caller();
    auto [answer, table] = fuzz_split({data, size}, "\r");
    fuzz_write_file("ORVXMORE", {reinterpret_cast<const std::uint8_t*>(table.data()), table.size()});
    fuzz_write_file("SHOWN", {reinterpret_cast<const std::uint8_t*>("HELLO\r\n"), 7});
    g_input.command_buffer = std::string(answer.substr(0, 255));
    g_door.security_level = 20;
    fuzz_caller_types("\r\r\r");
    fuzz_run([] {
        xlat("ORVXMORE");
        for (int i = 0; i < 4; ++i) {
            if (g_input.command_buffer.size() > command_buffer_capacity) fuzz_fail("command line over 255");
            if (g_input.command_word.size() > command_word_capacity) fuzz_fail("command word over 128");
            next_command_word();
        }
    });
    return 0;
}
