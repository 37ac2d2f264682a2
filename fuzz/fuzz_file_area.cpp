// SPDX-License-Identifier: MIT
// The download security file of any content, checked against any requested
// path, with any answer at the password prompt. Input: the path, a CR, the
// caller's keys, a NUL, then the security file.
#include "bbs/state/door_state.h"
#include "fileareas/file_area_check.h"
#include "fuzz/fuzz_support.h"
#include "input/line_input.h"

namespace {
std::string path;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_reset();
    fuzz_remote_caller();
    auto [head, security] = fuzz_split({data, size}, std::string_view("\0", 1));
    auto [requested, keys] = fuzz_split({reinterpret_cast<const std::uint8_t*>(head.data()), head.size()}, "\r");
    fuzz_write_file("FSEC", {reinterpret_cast<const std::uint8_t*>(security.data()), security.size()});
    path = std::string(requested);
    g_door.security_level = 20;
    fuzz_caller_types(keys);
    fuzz_run([] { file_area_check(path, (fuzz_dir() / "FSEC").string()); });
    return 0;
}
