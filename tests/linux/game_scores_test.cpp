// SPDX-License-Identifier: MIT
// Two nodes whose callers win at the same moment: both entries must reach
// HALVORIC.SCO. Real processes, real files, real locks.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "game/game_state.h"
#include "game/score_file.h"
#include "tests/game/game_test_support.h"
#include "tests/support/reset.h"

using namespace game_test;

namespace {

constexpr int wins_per_node = 10;

// One node: ten wins in a row, each under the score lock, as a win does.
[[noreturn]] void node_wins(char node) {
    reset_all();
    for (int k = 1; k <= wins_per_node; ++k) {
        set_caller_name(std::string("NODE ") + node + " CALLER " + std::to_string(k));
        const int lock = lock_scores(score_file_name);
        record_score(score_file_name, static_cast<std::int16_t>(k));
        unlock_scores(lock);
    }
    _exit(0);
}

}   // namespace

TEST(game_scores, two_nodes_winning_at_once_keep_every_entry) {
    game_temp_dir dir;
    pid_t nodes[2];
    for (int n = 0; n < 2; ++n) {
        nodes[n] = fork();
        ASSERT_GE(nodes[n], 0);
        if (nodes[n] == 0) node_wins(static_cast<char>('1' + n));
    }
    for (pid_t node : nodes) {
        int status = 0;
        ASSERT_EQ(waitpid(node, &status, 0), node);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Twenty wins fit the twenty slots: every one must be there, once.
    std::istringstream file(file_bytes("HALVORIC.SCO"));
    std::set<std::string> names;
    std::string name, score;
    int entries = 0;
    while (std::getline(file, name) && std::getline(file, score)) {
        ++entries;
        names.insert(name);
    }
    EXPECT_EQ(entries, 2 * wins_per_node);
    for (char node : {'1', '2'})
        for (int k = 1; k <= wins_per_node; ++k)
            EXPECT_EQ(names.count(users_name(std::string("NODE ") + node + " CALLER " + std::to_string(k)) + "\r"), 1u)
                << node << " " << k;
}
