// SPDX-License-Identifier: MIT
#include "game/score_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "game/game_state.h"
#include "tests/fakes/fake_files.h"
#include "tests/fakes/fake_process.h"
#include "tests/game/game_test_support.h"
#include "tests/support/reset.h"

using namespace game_test;

namespace {

// This is the caller's name in the form users_name gives it, which is how record_score puts a
// winner into the table and the file. Tests that expect it must first call set_caller_name with
// the same plain name.
const std::string caller = users_name("JOHN Q CALLER");

// Slots as name/score pairs, slot 1 first.
std::vector<std::pair<std::string, std::int32_t>> slots(int from, int to) {
    // Both ends are included, so slots(1, 1) gives one pair and slots(2, 20) gives nineteen.
    std::vector<std::pair<std::string, std::int32_t>> out;
    for (int slot = from; slot <= to; ++slot)
        out.emplace_back(g_game.score_table[static_cast<std::size_t>(slot)].name,
                         g_game.score_table[static_cast<std::size_t>(slot)].score);
    return out;
}

// The entries go into slots 1, 2 and so on, because the counter steps before it is used and slot 0
// stays as it was. Later slots and score_count are not touched, which is why the sort tests pass
// their own count to sort_scores.
void set_table(std::initializer_list<std::pair<const char*, std::int32_t>> entries) {
    int slot = 0;
    for (const auto& [name, score] : entries) g_game.score_table[static_cast<std::size_t>(++slot)] = {name, score};
}

std::string names(int from, int to) {
    std::string out;
    for (const auto& [name, score] : slots(from, to)) out += name;
    return out;
}

}   // namespace

TEST(sort_scores, pivot_is_the_mean_of_the_end_scores) {
    reset_all();
    // Traced by hand: pivot (2+1)/2 = 1 first swaps A with D and B with C,
    // then the halves (D,C) and (B,A); a middle-slot pivot would give C D A B.
    set_table({{"A", 2}, {"B", 3}, {"C", 1}, {"D", 1}});
    sort_scores(4);
    // The half (D,C) ties at 1 and stays as it is, while (B,A) holds 3 and 2 and is exchanged. The
    // slots then ascend 1, 1, 2, 3: sort_scores leaves the best entry last, though the file is
    // written best first.
    EXPECT_EQ(names(1, 4), "DCAB");
}

TEST(sort_scores, equal_scores_are_never_exchanged) {
    reset_all();
    set_table({{"A", 5}, {"B", 5}});
    sort_scores(2);
    EXPECT_EQ(names(1, 2), "AB");
    // Calling swap_entries directly shows that it leaves a tie alone itself, whatever the sort
    // asks of it.
    swap_entries(1, 2);
    EXPECT_EQ(names(1, 2), "AB");

    // Negative scores and two pairs of equal ones. The order within a pair is not pinned down,
    // only that scores never fall from slot to slot and that F, alone at 12, ends in the top slot.
    set_table({{"A", -4}, {"B", 9}, {"C", 0}, {"D", 9}, {"E", -4}, {"F", 12}});
    sort_scores(6);
    const auto sorted = slots(1, 6);
    for (std::size_t k = 1; k < sorted.size(); ++k) EXPECT_LE(sorted[k - 1].second, sorted[k].second);
    EXPECT_EQ(names(6, 6), "F");
}

TEST(record_score, first_win_ever_makes_a_one_entry_file) {
    reset_all();
    set_caller_name("JOHN Q CALLER");
    record_score("HALVORIC.SCO", 42);
    EXPECT_EQ(file_bytes("HALVORIC.SCO"), caller + "\r\n42\r\n");
    EXPECT_EQ(g_game.score_count, 1);
    EXPECT_EQ(slots(1, 1)[0], std::make_pair(caller, 42));
    // The unused slots are filled in memory only: the file above holds one entry and score_count
    // is 1, so the filler must neither be counted nor written.
    for (const auto& [name, score] : slots(2, 20)) {
        EXPECT_EQ(name, "<EMPTY>");
        EXPECT_EQ(score, 0);
    }
}

TEST(record_score, short_table_gains_the_winner_and_is_written_best_first) {
    reset_all();
    set_caller_name("JOHN Q CALLER");
    put_file("HALVORIC.SCO",
             score_entry_lines("AL", "7") + score_entry_lines("BO", "30") + score_entry_lines("CY", "15"));
    record_score("HALVORIC.SCO", 20);
    // The winner's 20 falls between 30 and 15, so it has to be sorted in rather than added at an
    // end.
    EXPECT_EQ(file_bytes("HALVORIC.SCO"), score_entry_lines("BO", "30") + score_entry_lines(caller, "20") +
                                              score_entry_lines("CY", "15") + score_entry_lines("AL", "7"));
    EXPECT_EQ(g_game.score_count, 4);
    EXPECT_EQ(names(5, 20), [] {
        std::string s;
        for (int k = 5; k <= 20; ++k) s += "<EMPTY>";
        return s;
    }());
}

TEST(record_score, score_lines_skip_blanks_and_the_rest_of_their_line) {
    reset_all();
    set_caller_name("ZED");
    // Leading blanks, an empty line before the number, words after it, a
    // sign, and blank lines at the end that are no entry.
    put_file("HALVORIC.SCO", "AL\r\n  7 points\r\nBO\r\n\r\n -3\r\nCY  \r\n+9\r\n\r\n\r\n");
    record_score("HALVORIC.SCO", 1);
    // The name "CY  " keeps its trailing blanks, while scores are written back as plain numbers:
    // "+9" becomes 9 and "7 points" becomes 7. The winner's 1 still ranks above BO's -3.
    EXPECT_EQ(file_bytes("HALVORIC.SCO"), score_entry_lines("CY  ", "9") + score_entry_lines("AL", "7") +
                                              score_entry_lines(users_name("ZED"), "1") +
                                              score_entry_lines("BO", "-3"));
}

TEST(record_score, nineteen_entries_fill_the_table_with_no_filler_left) {
    reset_all();
    set_caller_name("JOHN Q CALLER");
    std::string file;
    // A char plus a std::string joins text, so this makes "P1" to "P19", with scores 10 to 190.
    for (int k = 1; k <= 19; ++k) file += score_entry_lines('P' + std::to_string(k), std::to_string(k * 10));
    put_file("HALVORIC.SCO", file);
    record_score("HALVORIC.SCO", 55);
    EXPECT_EQ(g_game.score_count, 20);
    for (const auto& [name, score] : slots(1, 20)) EXPECT_NE(name, "<EMPTY>");
    std::string want;
    // The winner's 55 belongs between P6 with 60 and P5 with 50, so the expected text is built in
    // two runs around it.
    for (int k = 19; k >= 6; --k) want += score_entry_lines('P' + std::to_string(k), std::to_string(k * 10));
    want += score_entry_lines(caller, "55");
    for (int k = 5; k >= 1; --k) want += score_entry_lines('P' + std::to_string(k), std::to_string(k * 10));
    EXPECT_EQ(file_bytes("HALVORIC.SCO"), want);
}

TEST(record_score, full_table_takes_only_a_margin_above_its_smallest) {
    // Twenty entries, smallest 12, written worst first so the sort shows.
    std::string file;
    // Scores are 10 + 2k, so P1 holds the smallest, 12, and P20 the largest, 50.
    for (int k = 20; k >= 1; --k) file += score_entry_lines('P' + std::to_string(k), std::to_string(10 + 2 * k));
    struct {
        std::int16_t margin;
        bool entered;
    } cases[] = {{12, false}, {13, true}};
    // A margin of 12 only ties with P1 and is refused, while 13 beats it and takes its place. The
    // file is put back for each case because record_score rewrites it.
    for (const auto& c : cases) {
        reset_all();
        set_caller_name("JOHN Q CALLER");
        put_file("HALVORIC.SCO", file);
        record_score("HALVORIC.SCO", c.margin);
        std::string want;
        // P20 down to P2 stay in both cases; only the last place is contested.
        for (int k = 20; k >= 2; --k) want += score_entry_lines('P' + std::to_string(k), std::to_string(10 + 2 * k));
        want += c.entered ? score_entry_lines(caller, std::to_string(c.margin)) : score_entry_lines("P1", "12");
        EXPECT_EQ(file_bytes("HALVORIC.SCO"), want) << "margin " << c.margin;
        EXPECT_EQ(g_game.score_count, 20);
    }
}

TEST(record_score, entries_after_the_twentieth_are_dropped) {
    reset_all();
    set_caller_name("JOHN Q CALLER");
    std::string file;
    for (int k = 1; k <= 20; ++k) file += score_entry_lines('P' + std::to_string(k), std::to_string(100 + k));
    // LATE1's 999 would head the table if it were read, so its absence shows that the cut goes by
    // position in the file and not by score.
    file += score_entry_lines("LATE1", "999") + score_entry_lines("LATE2", "5");
    put_file("HALVORIC.SCO", file);
    record_score("HALVORIC.SCO", 1);   // too small to enter
    std::string want;
    for (int k = 20; k >= 1; --k) want += score_entry_lines('P' + std::to_string(k), std::to_string(100 + k));
    EXPECT_EQ(file_bytes("HALVORIC.SCO"), want);
}

TEST(record_score, damaged_file_ends_the_run_naming_the_file_and_line_and_is_left_as_it_was) {
    // A score that is not a number, a number glued to a word, a name whose
    // score line is missing, and a bad score after a blank line.
    const struct {
        std::string bytes;
        int line;
    } files[] = {
        {score_entry_lines("AL", "7") + score_entry_lines("BO", "seven"), 4},
        {score_entry_lines("AL", "7x"), 2},
        {score_entry_lines("AL", "7") + "BO\r\n", 4},
        {"AL\r\n\r\n  x\r\n", 3},
    };
    for (const auto& damaged : files) {
        reset_all();
        set_caller_name("JOHN Q CALLER");
        put_file("HALVORIC.SCO", damaged.bytes);
        try {
            record_score("HALVORIC.SCO", 20);
            // Reached only if record_score returns. The fatal exit arrives here as a thrown
            // fake_exit, which lets the loop go on to the next file.
            ADD_FAILURE() << "no fatal exit for " << damaged.bytes;
        } catch (const fake_exit& exit) {
            EXPECT_EQ(exit.code, 99);
        }
        EXPECT_EQ(file_bytes("HALVORIC.SCO"), damaged.bytes);
        std::string report = file_bytes("$door.err");
        // Only the fixed parts of the report are looked for; the value after "PC=" is left open.
        EXPECT_NE(report.find(" Runtime error: 106 PC="), std::string::npos) << report;
        EXPECT_NE(report.find(" in HALVORIC.SCO line " + std::to_string(damaged.line) + "\r\n"), std::string::npos)
            << report;
    }
}

// A name line longer than a line can be is cut at 255 and the rest of it
// dropped: the score on the next line stays the score.
TEST(record_score, an_overlong_name_line_is_cut_and_the_table_stays_in_step) {
    reset_all();
    set_caller_name("ZED");
    put_file("HALVORIC.SCO", std::string(255, 'N') + std::string(45, 'M') + "\r\n5\r\n" + score_entry_lines("AL", "7"));
    record_score("HALVORIC.SCO", 1);
    // The 255 N's stay and the 45 M's are gone. Had the M's been taken as the next line, they
    // would have stood where the score belongs and ended the run as a damaged file.
    EXPECT_EQ(file_bytes("HALVORIC.SCO"), score_entry_lines("AL", "7") + score_entry_lines(std::string(255, 'N'), "5") +
                                              score_entry_lines(users_name("ZED"), "1"));
}

// The new table is made under a name of its own beside the old one (opened
// only if it did not exist, so nothing planted there is written through) and
// takes the old one's place with its permissions.
TEST(record_score, replacing_keeps_the_permissions_and_leaves_no_temporary) {
    namespace fs = std::filesystem;
    reset_all();
    set_caller_name("JOHN Q CALLER");
    put_file("HALVORIC.SCO", score_entry_lines("AL", "7"));
    // Read for others but not for the group is an unusual mix that a newly made file would hardly
    // get by default, so finding it again shows that it was carried over.
    fs::permissions("HALVORIC.SCO", fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    record_score("HALVORIC.SCO", 20);
    EXPECT_EQ(file_bytes("HALVORIC.SCO"),
              score_entry_lines(users_name("JOHN Q CALLER"), "20") + score_entry_lines("AL", "7"));
    EXPECT_EQ(fs::status("HALVORIC.SCO").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(temporaries_beside("HALVORIC.SCO"), std::vector<std::string>{});
}

TEST(record_score, full_disk_leaves_the_old_table_whole) {
    reset_all();
    set_caller_name("JOHN Q CALLER");
    const std::string old = score_entry_lines("AL", "7") + score_entry_lines("BO", "30");
    put_file("HALVORIC.SCO", old);
    // Set up after the old table is in place, so that the failure meets the writing done by
    // record_score.
    fake_files_fail_next(fake_file_op::write, ENOSPC);
    EXPECT_THROW(record_score("HALVORIC.SCO", 20), fake_exit);
    EXPECT_EQ(file_bytes("HALVORIC.SCO"), old);
}

TEST(record_score, full_disk_part_way_leaves_no_half_made_file) {
    reset_all();
    set_caller_name("JOHN Q CALLER");
    std::string old;
    for (char initial = 'A'; initial <= 'H'; ++initial)
        old += score_entry_lines(users_name(std::string(1, initial)), "30");
    // The size depends on how long users_name makes each name, so it is checked here: with a table
    // of one block or less this test would no longer cover a write that fails with more still to
    // come.
    ASSERT_GT(old.size(), 128u);   // more than one block of the text driver
    put_file("HALVORIC.SCO", old);
    fake_files_fail_next(fake_file_op::write, ENOSPC);
    EXPECT_THROW(record_score("HALVORIC.SCO", 20), fake_exit);
    EXPECT_EQ(file_bytes("HALVORIC.SCO"), old);
    // The old table being whole is not enough: the partly written new one must also be removed on
    // the way out.
    EXPECT_EQ(temporaries_beside("HALVORIC.SCO"), std::vector<std::string>{});
}

TEST(score_table, a_slot_outside_the_table_changes_nothing) {
    reset_all();
    set_table({{"A", 3}, {"B", 7}});
    put_score(0, {"ZERO", 1});                 // slot 0 is unused
    put_score(score_slots + 1, {"PAST", 2});   // past the twentieth
    put_score(2, {"C", 9});
    // Slot 2 did change from B to C, so put_score works inside the table and the two calls before
    // it were ignored for their slot numbers alone.
    EXPECT_EQ(names(1, 2), "AC");
    EXPECT_EQ(g_game.score_table[0].name, "");
    EXPECT_EQ(slots(2, 2).front().second, 9);
}
