// SPDX-License-Identifier: MIT
// A drop file of any content under each of its names, with a USERS.SYS
// beside it: read into the door's records or refused through the fatal
// road, never anything out of bounds, and the host's files left as they were.
#include "bbs/dropfiles/drop_file.h"
#include "bbs/records/pcboard_dat.h"
#include "bbs/services/time_limits.h"
#include "bbs/state/door_state.h"
#include "fuzz/fuzz_support.h"

namespace {
constexpr const char* names[] = {"door32.sys", "DOOR.SYS", "PCBOARD.SYS", "call.txt", "DORINFO3.DEF", "CHAIN.TXT"};
constexpr std::size_t name_count = sizeof(names) / sizeof(names[0]);
}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    fuzz_reset();
    const char* name = names[(data[0] & 0x7F) % name_count];
    auto [drop, users] = fuzz_split(std::span<const std::uint8_t>(data + 1, size - 1), "\n--USERS.SYS--\n");
    std::vector<std::uint8_t> original(drop.begin(), drop.end());
    std::vector<std::uint8_t> users_bytes(users.begin(), users.end());
    fuzz_write_file(name, original);
    if (!users_bytes.empty()) fuzz_write_file("USERS.SYS", users_bytes);
    g_door.command.drop_file = (fuzz_dir() / name).string();
    g_door.command.node = data[0] >= 128 ? 7 : 0;
    if (fuzz_run([] { load_drop_file(); }) == -1) {
        std::int16_t left = minutes_left();
        if (left < 1 || left > 1440) fuzz_fail("minutes left outside 1..1440 after a start");
        if (g_pcbdat.node_text.empty() || g_pcbdat.node_text.size() > 3) fuzz_fail("a node outside 1..999");
        if (g_door.user_name.empty() || g_door.user_name.size() > 30) fuzz_fail("a caller's name over its capacity");
    }
    if (fuzz_read_file(name) != original) fuzz_fail("the drop file was changed");
    if (!users_bytes.empty() && fuzz_read_file("USERS.SYS") != users_bytes) fuzz_fail("USERS.SYS was changed");
    return 0;
}
