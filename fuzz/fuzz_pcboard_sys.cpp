// SPDX-License-Identifier: MIT
// PCBOARD.SYS of any length and content: read, checked, written back. What
// the door does not own goes back byte for byte.
#include <algorithm>

#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys.h"
#include "bbs/records/user_record.h"
#include "bbs/state/door_state.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_reset();
    std::vector<std::uint8_t> original(data, data + size);
    fuzz_write_file("PCBOARD.SYS", original);
    g_door.pcbsys_path = (fuzz_dir() / "PCBOARD.SYS").string();
    g_door.door_bat_path = (fuzz_dir() / "$DOOR.BAT").string();
    if (fuzz_run([] { load_pcboard_sys(); }) != -1) return 0;   // not logged in: the fatal road
    if (g_door.connect_text.size() > 8 || g_door.first_name.size() > 20 || g_door.language_ext.size() > 4)
        fuzz_fail("a PCBOARD.SYS value over its capacity");
    if (fuzz_run([] { write_pcboard_sys(); }) != -1) fuzz_fail("writing PCBOARD.SYS back failed");

    // Expected: the file as read, with the conference word at 142 set from
    // the USERS record (still all zeros here) as far as the file reaches it.
    std::vector<std::uint8_t> expected = original;
    const std::uint8_t conference[2] = {user_byte(user_field::last_conference), 0};
    for (std::size_t at = 142; at < 144 && at < expected.size(); ++at) expected[at] = conference[at - 142];
    if (fuzz_read_file("PCBOARD.SYS") != expected) fuzz_fail("PCBOARD.SYS not written back as read");
    return 0;
}
