// SPDX-License-Identifier: MIT
#include <fstream>
#include <string>

#include "input/key_input.h"
#include "input/line_input.h"
#include "sysop/sysop_keys.h"
#include "tests/sysop/call_fixture.h"

namespace {

using input_file_prompt_test = call_test;

// Checks that a file named by the sysop is typed as keys, and that the caller's keys are read
// again once feeding ends. The tests script the sysop's answer first, because the prompt reads it
// while it runs. They then feed a caller's key and read with wait_key to see which source it comes
// from.
void write_file(const char* name, std::string_view bytes) { std::ofstream(name, std::ios::binary) << bytes; }

TEST_F(input_file_prompt_test, the_named_file_is_typed_as_keys_until_alt_i_again) {
    write_file("KEYS.TXT", "N\rY\r");
    // Typed in lower case, the name must still find KEYS.TXT.
    sysop_types("keys.txt\r");   // the name as the sysop types it
    input_file_prompt();
    EXPECT_TRUE(g_key_input.input_from_file);
    EXPECT_EQ(g_input.command_buffer, "");
    EXPECT_NE(sent().find("Input from what file:"), std::string::npos);

    fake_serial_feed("c");   // the file comes before the caller
    EXPECT_EQ(wait_key(), 'N');
    EXPECT_EQ(wait_key(), '\r');
    EXPECT_FALSE(g_key_input.key_from_remote);

    // The file's Y and its return are still unread here; they must be dropped for the next key to
    // be 'c'.
    input_file_prompt();   // switches feeding off, asks nothing
    EXPECT_FALSE(g_key_input.input_from_file);
    EXPECT_EQ(sent().find("Input from what file:"), std::string::npos);
    EXPECT_EQ(wait_key(), 'c');
}

TEST_F(input_file_prompt_test, no_answer_or_no_such_file_feeds_nothing_and_says_nothing) {
    for (const char* answer : {"\r", "MISSING.TXT\r", "   \r"}) {
        // Starts a fresh call for each answer, so no script, key or sent text carries over from
        // the one before.
        SetUp();
        sysop_types(answer);
        input_file_prompt();
        EXPECT_FALSE(g_key_input.input_from_file) << answer;
        EXPECT_EQ(g_input.command_buffer, "") << answer;
        std::string caller = sent();
        std::size_t prompt = caller.find("(Enter)=none? ");
        ASSERT_NE(prompt, std::string::npos) << answer;
        fake_serial_feed("k");
        EXPECT_EQ(wait_key(), 'k') << answer;   // keys come from the caller as before
    }
}

TEST_F(input_file_prompt_test, the_file_ends_and_the_keys_come_from_the_caller_again) {
    write_file("ONE.TXT", "x");
    sysop_types("ONE.TXT\r");
    input_file_prompt();
    ASSERT_TRUE(g_key_input.input_from_file);
    // Already waiting while the file has one key left, so 'x' must come before 'r'.
    fake_serial_feed("r");
    EXPECT_EQ(wait_key(), 'x');
    EXPECT_EQ(wait_key(), 'r');
    EXPECT_TRUE(g_key_input.key_from_remote);
    EXPECT_FALSE(g_key_input.input_from_file);
}

}   // namespace
