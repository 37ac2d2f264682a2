// SPDX-License-Identifier: MIT
#include "bbs/records/pcboard_sys.h"

#include "bbs/records/user_record.h"
#include "core/call.h"
#include "display/colour_codes.h"
#include "tests/bbs/bbs_fixture.h"

namespace {

using pcboard_sys_test = bbs_test;

// The steps of a load, in the order they depend on each other: write_bbs() puts the board's files
// into dir, command_line() names that directory, and load_pcboard_sys() reads from it. Values not
// set here, such as user number 2 and ANN SMITH, come from the fixture.
TEST_F(pcboard_sys_test, a_remote_caller_is_taken_from_its_fields) {
    // The trailing blank must be gone from connect_text, and a speed that is a number makes the
    // caller remote.
    sys.connect_speed = "2400 ";
    sys.first_name = "ANN";
    sys.language = ".FRE";
    sys.graphics = 'Y';
    write_bbs();
    command_line({"HALVORIC.CNF", dir.string()});
    load_pcboard_sys();
    EXPECT_FALSE(g_call.local_connect);
    EXPECT_EQ(g_door.connect_text, "2400");
    EXPECT_EQ(g_door.first_name, "ANN");
    EXPECT_EQ(g_door.language_ext, ".FRE");
    EXPECT_TRUE(g_colour.ansi_enabled);
    EXPECT_EQ(pcbsys_int(pcbsys_field::user_number), 2);
    EXPECT_EQ(pcbsys_text(pcbsys_field::full_name), "ANN SMITH");
    EXPECT_EQ(pcbsys_int(pcbsys_field::logon_minute), 600);
    EXPECT_EQ(pcbsys_int(pcbsys_field::time_allowed), 60);
}

TEST_F(pcboard_sys_test, a_local_connect_speed_keeps_the_caller_at_the_console) {
    // The word alone decides where the caller sits; connect_text still keeps it as it was spelled.
    sys.connect_speed = "Local";
    write_bbs();
    command_line({"HALVORIC.CNF", dir.string()});
    load_pcboard_sys();
    EXPECT_TRUE(g_call.local_connect);
    EXPECT_EQ(g_door.connect_text, "Local");
}

TEST_F(pcboard_sys_test, nobody_logged_in_ends_the_run_and_removes_door_bat_in_modes_dash_n_r) {
    // The number is two raw bytes read as a 16-bit word, low byte first. Two blanks are 0x2020, or
    // 8,224; "-1" is 0x2D then 0x31, so 0x312D, or 12,589. Without number_chars the number stays a
    // valid 2, and the name starting with a blank is what refuses the caller.
    struct {
        std::optional<std::string> number_chars;
        std::string full_name;
        char mode;
        const char* report;
        bool door_bat_deleted;
    } cases[] = {
        {"  ", "ANN SMITH", '-', "U=8,224", true},
        {"-1", "ANN SMITH", 'N', "U=12,589", true},
        {std::nullopt, " ANN", 'R', "U=2", true},
        {"-1", "ANN SMITH", 'G', "U=12,589", false},
    };
    for (const auto& c : cases) {
        SetUp();
        sys.user_number_chars = c.number_chars;
        sys.full_name = c.full_name;
        write_bbs();
        write_file_bytes(dir / "$DOOR.BAT", {'@', 'E'});
        command_line({"HALVORIC.CNF", dir.string()});
        // Set before the load, since the mode decides during the fatal exit whether $DOOR.BAT
        // goes: '-', 'N' and 'R' remove it, 'G' leaves it.
        set_exit_reason(c.mode);
        std::string text = fatal_report([] { load_pcboard_sys(); });
        EXPECT_NE(text.find(std::string("Error: Not Logged In or Invalid User Number in PCBOARD.SYS! ") + c.report),
                  std::string::npos)
            << text;
        EXPECT_EQ(!std::filesystem::exists(dir / "$DOOR.BAT"), c.door_bat_deleted) << c.mode;
    }
}

TEST_F(pcboard_sys_test, a_missing_file_reports_9990_with_its_name) {
    // No write_bbs() here, so the directory holds no PCBOARD.SYS to open.
    command_line({"HALVORIC.CNF", dir.string()});
    std::string text = fatal_report([] { load_pcboard_sys(); });
    EXPECT_NE(text.find("Error: [9,990] Can't open: " + g_door.pcbsys_path), std::string::npos) << text;
}

TEST_F(pcboard_sys_test, it_goes_back_with_exactly_the_bytes_read_and_the_doors_changes) {
    // 200,000: far beyond 64 KiB, where a limit on the tail would cut it.
    for (std::size_t length : {std::size_t{128}, std::size_t{200}, std::size_t{3000}, std::size_t{200000}}) {
        SetUp();
        sys.length = length;
        // Index 1 is record 2, the one the user number in PCBOARD.SYS points to.
        users[1].last_conference = 7;
        write_bbs();
        auto before = file_bytes(dir / "PCBOARD.SYS");
        command_line({"HALVORIC.CNF", dir.string()});
        load_pcboard_sys();
        // PCBOARD.DAT is not read in this test, so load_user() needs the path of the USERS file
        // set by hand.
        g_pcbdat.users_path = dat.users_path;
        load_user();
        set_pcbsys_int(pcbsys_field::credit_minutes, 9);
        write_pcboard_sys();
        auto after = file_bytes(dir / "PCBOARD.SYS");
        ASSERT_EQ(after.size(), length);
        // A 16-bit value with the low byte first: 9 is stored as 9, 0.
        EXPECT_EQ(after[78], 9);
        EXPECT_EQ(after[79], 0);
        std::size_t differing = 0;
        for (std::size_t i = 0; i < length; ++i) {
            // Only the low bytes of the two changed words are skipped. Their high bytes are
            // compared like the rest, as both values fit in one byte.
            if (i == 78 || i == 142) continue;
            // Every difference is counted, but only the first nine are reported, so a shifted tail
            // of 200,000 bytes does not flood the output.
            if (after[i] != before[i] && ++differing < 10) ADD_FAILURE() << "offset " << i << " of " << length;
        }
        EXPECT_EQ(differing, 0u);
        // The 128-byte file ends before the conference word, so there is nothing to check and the
        // file must not grow to hold it.
        if (length > 143) {
            EXPECT_EQ(after[142], 7);   // the conference from the USERS record
            EXPECT_EQ(after[143], 0);
        }
        // Replaced in one step: nothing else is left beside it.
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) files += entry.is_regular_file();
        // A temporary file left behind by the replacement would be a fifth.
        EXPECT_EQ(files, 4u);   // PCBOARD.SYS, PCBOARD.DAT, USERS, CALLER
    }
}

TEST_F(pcboard_sys_test, blanking_clears_9_to_127_and_keeps_the_flags_and_the_tail) {
    sys.length = 200;
    // An unusual flag value at offset 8, the last byte kept, shows that blanking starts right
    // after it and copies the flag as it is.
    sys.sysop_flag = 'X';
    write_bbs();
    auto before = file_bytes(dir / "PCBOARD.SYS");
    command_line({"HALVORIC.CNF", dir.string()});
    load_pcboard_sys();
    blank_pcboard_sys();
    auto after = file_bytes(dir / "PCBOARD.SYS");
    ASSERT_EQ(after.size(), 200u);
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(after[8], 'X');
    for (std::size_t i = 9; i < 128; ++i) EXPECT_EQ(after[i], ' ') << i;
    for (std::size_t i = 144; i < 200; ++i) EXPECT_EQ(after[i], before[i]) << i;
}

// Whichever step of the replacement fails, the disk not confirming the new
// bytes included, PCBoard finds the old file whole and nothing left beside it.
TEST_F(pcboard_sys_test, a_failed_replacement_ends_with_112_and_keeps_the_old_file) {
    // A denied create is tried again, so it has to fail 100 times to outlast the retries; for the
    // other steps one failure must be enough to end the run.
    struct {
        fake_file_op op;
        int errno_value;
        int times;
        const char* what;
    } cases[] = {
        {fake_file_op::create, EACCES, 100, "create denied, every retry"},
        {fake_file_op::write, ENOSPC, 1, "disk full"},
        {fake_file_op::fsync, EIO, 1, "the disk does not confirm the bytes"},
        {fake_file_op::rename, EACCES, 1, "rename denied"},
    };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.what);
        write_bbs();
        auto before = file_bytes(dir / "PCBOARD.SYS");
        auto files_after = files_in(dir);
        // Put at the front because the lists are compared in order. The failing run writes this
        // file itself, so it is the one addition allowed.
        files_after.insert(files_after.begin(), "$door.err");   // the fatal road's entry
        command_line({"HALVORIC.CNF", dir.string()});
        load_pcboard_sys();
        set_pcbsys_int(pcbsys_field::credit_minutes, 9);
        // Armed only after the load, so that the failure strikes the replacement and not the setup
        // before it.
        fake_files_fail_next(c.op, c.errno_value, c.times);
        std::string text = fatal_report([] { write_pcboard_sys(); });
        EXPECT_NE(text.find("[112] Can't open: " + g_door.pcbsys_path), std::string::npos) << text;
        // The changed credit minutes must not have reached the file, whichever step failed.
        EXPECT_EQ(file_bytes(dir / "PCBOARD.SYS"), before);
        EXPECT_EQ(files_in(dir), files_after);
    }
}

}   // namespace
