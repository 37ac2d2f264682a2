// SPDX-License-Identifier: MIT
#include "sysop/sysop_shell.h"

#include <filesystem>
#include <string>

#include "display/output.h"
#include "platform/files.h"
#include "screen/local_keyboard.h"
#include "sysop/sysop_keys.h"
#include "tests/fakes/fake_env.h"
#include "tests/fakes/fake_process.h"
#include "tests/sysop/call_fixture.h"

namespace {

using sysop_shell_test = call_test;

// Here sysop_shell() runs against a fake terminal that records the program, the number of runs and
// the banner instead of starting a shell. Its during hook is called at the point where the shell
// would be running, which lets a test look at what was sent by then or move and delete directories
// as a sysop might. The tests cover the choice of program, the messages on each side, the
// repainted screen and the return to the start directory.
TEST_F(sysop_shell_test, the_program_is_comspec_else_shell_else_bin_sh) {
    const std::string long_comspec = "/opt/" + std::string(60, 'c') + "/bin/cmd";   // longer than the start-up copy
    // A null leaves the variable unset. The environment's COMSPEC goes before the copy in g_door:
    // the 73-character path is run, not "/opt/cut". With the variable unset that copy still goes
    // before SHELL, so "/bin/ksh" wins over "/bin/bash".
    struct {
        const char* comspec_env;
        const char* comspec_at_start;
        const char* shell_env;
        std::string want;
    } cases[] = {
        {"/usr/bin/dash", "/usr/bin/dash", "/bin/bash", "/usr/bin/dash"},
        {long_comspec.c_str(), "/opt/cut", "/bin/bash", long_comspec},
        {nullptr, "/bin/ksh", "/bin/bash", "/bin/ksh"},
        {"", "", "/bin/bash", "/bin/bash"},
        {nullptr, "", nullptr, "/bin/sh"},
    };
    for (auto& c : cases) {
        // Every case expects a run count of exactly 1 and no COMSPEC or SHELL left over from the
        // case before.
        SetUp();
        if (c.comspec_env) fake_env_set("COMSPEC", c.comspec_env);
        if (c.shell_env) fake_env_set("SHELL", c.shell_env);
        g_door.comspec = c.comspec_at_start;
        sysop_shell();
        EXPECT_EQ(fake_terminal_runs().count, 1);
        EXPECT_EQ(fake_terminal_runs().program, c.want);
    }
}

TEST_F(sysop_shell_test, what_the_caller_and_the_sysop_see) {
    bool caller_told_first = false;
    fake_terminal_runs().during = [&] {
        // The answer is taken inside the hook, because once sysop_shell() has returned the order
        // of message and shell can no longer be seen.
        caller_told_first = fake_serial_sent().find("Sysop exited to DOS at 00:00") != std::string::npos;
    };
    sysop_shell();
    EXPECT_TRUE(caller_told_first);   // sent before the shell starts
    EXPECT_TRUE(fake_terminal_runs().suspended_during);
    EXPECT_NE(fake_terminal_runs().banner.find("Type EXIT to return to HALVORIC"), std::string::npos);

    std::string caller = sent();
    EXPECT_EQ(caller.find("Type EXIT"), std::string::npos);   // local only
    EXPECT_NE(caller.find("Sysop back from DOS at 00:00"), std::string::npos);

    // Afterwards the caller window is clear but for the return message.
    EXPECT_EQ(row_with("Type EXIT"), 0);
    EXPECT_EQ(row_with("Sysop exited"), 0);
    EXPECT_EQ(row(3), "Sysop back from DOS at 00:00");
}

TEST_F(sysop_shell_test, the_whole_screen_is_painted_again_afterwards) {
    g_door.connect_text = "14400";
    // The braces make a string of two characters, 0 and 63. Parentheses would mean zero copies of
    // character 63, an empty string.
    sysop_types(std::string{'\0', 63});   // F5, as the key wait hands it on
    local_write("text before the shell\r\n");
    // This puts the scripted key on the keyboard. The zero byte is then read here, and
    // read_sysop_key() takes the 63 and runs the shell.
    ASSERT_TRUE(type_next_step());
    ASSERT_TRUE(local_key_pressed());
    ASSERT_EQ(local_read_key(), 0);
    read_sysop_key();
    // The terminal shows what was drawn only after a flush, so the comparison with the video cells
    // has to wait for it.
    console_flush();
    for (int y = 1; y <= 25; ++y) EXPECT_EQ(fake_terminal_row(y), video_row_text(y)) << y;
    for (int x = 1; x <= 80; ++x) EXPECT_EQ(fake_terminal_cell(x, 24).attr, video_cell(x, 24).attr) << x;
    EXPECT_NE(fake_terminal_row(24).find("(14400"), std::string::npos);   // the status line is back
    EXPECT_EQ(g_video.window_bottom, 23);                                 // and the caller window
}

TEST_F(sysop_shell_test, the_start_directory_is_made_current_again) {
    g_door.start_dir = files_current_dir();
    std::filesystem::create_directory("elsewhere");
    // The hook changes the directory of the test process itself, so only sysop_shell() can bring
    // it back.
    fake_terminal_runs().during = [] { ASSERT_EQ(files_change_dir("elsewhere"), 0); };
    sysop_shell();
    EXPECT_EQ(files_current_dir(), g_door.start_dir);
}

TEST_F(sysop_shell_test, a_start_directory_gone_meanwhile_is_fatal) {
    std::filesystem::create_directory("gone");
    ASSERT_EQ(files_change_dir("gone"), 0);
    g_door.start_dir = files_current_dir();
    fake_terminal_runs().during = [] {
        // The step up comes first because "gone" is a relative name, which finds the directory
        // only from its parent.
        ASSERT_EQ(files_change_dir(".."), 0);
        std::filesystem::remove("gone");
    };
    try {
        sysop_shell();
        // The fatal exit arrives as a fake_exit exception, so this line is reached only if
        // sysop_shell() returned normally.
        ADD_FAILURE() << "carried on without its directory";
    } catch (const fake_exit& e) {
        EXPECT_EQ(e.code, 99);
    }
}

TEST_F(sysop_shell_test, a_shell_that_cannot_start_is_told_to_the_sysop_only) {
    fake_env_set("COMSPEC", "/no/such/shell");
    // The status of -1 makes the fake report that the program could not be started. The error must
    // stand below the return message, on the local screen alone.
    fake_terminal_runs().status = -1;
    sysop_shell();
    EXPECT_GT(row_with("Cannot run /no/such/shell"), row_with("Sysop back from DOS"));
    EXPECT_EQ(sent().find("Cannot run"), std::string::npos);
}

}   // namespace
