// SPDX-License-Identifier: MIT
// A Ctrl-Z ends the score file: what follows it is no entry, and the table
// written back must read again as it was written. Found by fuzzing: a score
// after a Ctrl-Z line became an entry named Ctrl-Z, best first, and the
// next read stopped at that name, losing the whole table.
#include <gtest/gtest.h>

#include "game/game_state.h"
#include "game/score_file.h"
#include "tests/game/game_test_support.h"
#include "tests/support/reset.h"

using namespace game_test;

TEST(record_score, text_after_the_end_mark_is_no_entry_and_the_table_reads_back) {
    reset_all();
    set_caller_name("ZED");
    put_file("HALVORIC.SCO", score_entry_lines("AL", "7") +
                                 "\r\x1a"
                                 "3300\r\n");
    record_score("HALVORIC.SCO", 5);
    const std::string written = score_entry_lines("AL", "7") + score_entry_lines(users_name("ZED"), "5");
    EXPECT_EQ(file_bytes("HALVORIC.SCO"), written);
    // The next winner finds both entries.
    set_caller_name("YOLANDA");
    record_score("HALVORIC.SCO", 6);
    EXPECT_EQ(g_game.score_count, 3);
}
