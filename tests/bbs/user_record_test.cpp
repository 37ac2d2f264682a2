// SPDX-License-Identifier: MIT
#include "bbs/records/user_record.h"

#include "bbs/records/pcboard_sys.h"
#include "tests/bbs/bbs_fixture.h"

namespace {

struct user_record_test : bbs_test {
    // User numbers start at 1, so load(2) reads users[1]. The list goes to disk here, so changes
    // to users must come first.
    void load(std::uint16_t n) {
        write_users(dir / "USERS", users);
        g_pcbdat.users_path = (dir / "USERS").string();
        g_pcb.pcbsys_record[23] = static_cast<std::uint8_t>(n & 0xFF);
        g_pcb.pcbsys_record[24] = static_cast<std::uint8_t>(n >> 8);
        load_user();
    }
};

TEST_F(user_record_test, an_expired_subscription_gives_the_expired_level) {
    // The fake clock's date is 10 June 2026: today is 260610.
    struct {
        bool subscription;
        const char* expiry;
        std::int16_t want;
    } cases[] = {
        {true, "000000", 20}, {true, "260609", 5}, {true, "260610", 20}, {true, "270101", 20}, {false, "260609", 20},
    };
    // Expiry is YYMMDD: 260609 is yesterday and gives level 5, while today's own date still keeps
    // 20. 000000 never expires, and without subscription mode a past date changes nothing.
    for (const auto& c : cases) {
        SetUp();
        users[1].security = 20;
        users[1].expired_security = 5;
        users[1].expiry_date = c.expiry;
        g_pcbdat.subscription_mode = c.subscription;
        load(2);
        EXPECT_EQ(g_door.security_level, c.want) << c.expiry;
    }
}

TEST_F(user_record_test, the_conference_is_always_0_and_the_remote_name_comes_from_pcboard_sys) {
    // Both stored conference values are nonzero, so the 0 expected below cannot come from the
    // record.
    users[1].last_conference = 255;
    users[1].conference_word = 12;
    set_pcbsys_text(pcbsys_field::full_name, "ANN SMITH");
    load(2);
    EXPECT_EQ(g_door.current_conference, 0);
    EXPECT_EQ(g_door.user_name, "ANN SMITH");
    EXPECT_EQ(user_text(user_field::city), "SPRINGFIELD, IL");
    EXPECT_EQ(user_byte(user_field::page_length), 23);
    EXPECT_NE(user_byte(user_field::expert), 'Y');
}

TEST_F(user_record_test, a_record_past_the_end_ends_the_run) {
    struct {
        std::uint16_t n;
        const char* want;
    } cases[] = {
        {5, "ATTEMPTED READ BEYOND EOF, FN="},
        {4, "READ FAILURE, FN="},
        {0, "ATTEMPTED READ BEYOND EOF, FN="},
    };
    // The file holds three records of 400 bytes. Record 4 would start at 1200, right at the end,
    // and the read fails; record 5 at 1600 and record 0 before the start are reported as beyond
    // it.
    for (const auto& c : cases) {
        SetUp();
        std::string text = fatal_report([&] { load(c.n); });
        EXPECT_NE(text.find(c.want), std::string::npos) << c.n << ": " << text;
    }
    SetUp();
    g_pcbdat.users_path = (dir / "NOUSERS").string();
    // load() would write USERS and point users_path back to it, so load_user is called directly.
    std::string text = fatal_report([] { load_user(); });
    EXPECT_NE(text.find("[9,999] Can't open: "), std::string::npos) << text;
}

TEST_F(user_record_test, saving_writes_only_the_callers_400_bytes) {
    load(3);
    g_pcb.user_record[108] = 42;
    save_user();
    EXPECT_EQ(user_on_disk(3)[108], 42);
    EXPECT_EQ(user_on_disk(2), user_bytes(users[1]));
    // Still 3 x 400 bytes: the record is overwritten in place, not appended.
    EXPECT_EQ(file_bytes(dir / "USERS").size(), 1200u);
}

}   // namespace
