// SPDX-License-Identifier: MIT
// The USERS file of any length and content, and any record number in
// PCBOARD.SYS: the caller's record is read, and writing it back changes
// nothing.
#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys.h"
#include "bbs/records/user_record.h"
#include "bbs/state/door_state.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    fuzz_reset();
    // Byte 0: record number low, byte 1: high, byte 2: flags; the rest is USERS.
    std::vector<std::uint8_t> users(data + 3, data + size);
    fuzz_write_file("USERS", users);
    g_pcbdat.users_path = (fuzz_dir() / "USERS").string();
    g_pcbdat.subscription_mode = (data[2] & 1) != 0;
    g_pcbdat.area_count = static_cast<std::int16_t>(data[2] >> 1);
    g_door.local_mode = (data[2] & 0x80) != 0;
    g_pcb.pcbsys_record[pcbsys_field::user_number.offset] = data[0];
    g_pcb.pcbsys_record[pcbsys_field::user_number.offset + 1] = data[1];
    if (fuzz_run([] { load_user(); }) != -1) return 0;   // no such record: the fatal road
    if (g_door.current_conference < 0 || g_door.current_conference > g_pcbdat.area_count)
        fuzz_fail("conference outside the board's areas");
    if (g_door.user_name.size() > 30) fuzz_fail("user name over 30");
    if (fuzz_run([] { save_user(); }) != -1) fuzz_fail("writing the record back failed");
    if (fuzz_read_file("USERS") != users) fuzz_fail("USERS changed by writing back what was read");
    return 0;
}
