// SPDX-License-Identifier: MIT
#include "game/bulletins.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "game/game_state.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/fake_files.h"
#include "tests/fakes/fake_process.h"
#include "tests/game/game_test_support.h"
#include "tests/support/reset.h"

using namespace game_test;

namespace {

// 78 columns, the same width that the centred title and date lines fill: 28 + 21 + 29 and 22 + 33
// + 23.
const std::string rule(78, '\xC4');
const std::string esc = "\x1b";

// Fixes the clock at the moment that head() spells out as "06-10-92 At 13:45"; without it the
// expected text would change with the time of the run.
void at_bulletin_time() {
    wall_time now;
    now.year = 1992;
    now.month = 6;
    now.day = 10;
    now.hour = 13;
    now.minute = 45;
    fake_clock_set_wall(now);
}

// The table as it stands after one win: slot 1 is the winner, slots 2 to 20 hold the placeholder,
// and the count is 1.
void first_win_table() {
    g_game.score_table[1] = {users_name("JOHN Q CALLER"), 42};
    for (std::size_t slot = 2; slot <= 20; ++slot) g_game.score_table[slot] = {"<EMPTY>", 0};
    g_game.score_count = 1;
}

// The head every kind shares, with the kind's pieces written in.
std::string head(std::string_view title_prefix, std::string_view date_prefix, std::string_view header_prefix,
                 std::string_view rule_colour) {
    // "Halvoric Top Players!" is 21 long: 28 blanks left, 29 right in 78.
    // "Last Updated On 06-10-92 At 13:45" is 33 long: 22 left, 23 right.
    return std::string(title_prefix) + std::string(28, ' ') + "Halvoric Top Players!" + std::string(29, ' ') + "\r\n" +
           std::string(date_prefix) + std::string(22, ' ') + "Last Updated On 06-10-92 At 13:45" +
           std::string(23, ' ') + "\r\n \r\n" + std::string(header_prefix) + "NAME" + std::string(14, ' ') + "SCORE" +
           std::string(15, ' ') + "NAME" + std::string(14, ' ') + "Score\r\n " + std::string(rule_colour) + rule +
           "\r\n";
}

std::string plain_row(std::string_view left_name, std::string_view left_score, std::string_view right_name,
                      std::string_view right_score) {
    // The left score is filled to 20 columns so that the right name starts in a fixed place. The
    // right score ends the line and gets no blanks after it.
    return "  " + std::string(left_name) + std::string(left_score) + std::string(20 - left_score.size(), ' ') +
           std::string(right_name) + std::string(right_score) + "\r\n";
}

const std::string empty_field = "<EMPTY>...........";   // 7 + 11 dots

}   // namespace

TEST(bulletins, plain_bulletin_after_the_first_win) {
    reset_all();
    at_bulletin_time();
    first_win_table();
    write_bulletin("TOPS.TXT", bulletin_kind::plain, false);
    std::string want = head(" ", " ", "  ", "");
    // A row pairs slot k with slot k - 10, from 20 down to 11. The nine rows for 20 to 12 are
    // therefore empty on both sides, and the winner in slot 1 comes last, on the right of slot 11.
    for (int k = 20; k >= 12; --k) want += plain_row(empty_field, "0", empty_field, "0");
    want += plain_row(empty_field, "0", "JOHN Q CALLER.....", "42");
    want += " " + rule + "\r\n";
    EXPECT_EQ(file_bytes("TOPS.TXT"), want);
    // A plain listing has neither escape sequences nor @ codes, whichever colours the other kinds
    // use.
    EXPECT_EQ(file_bytes("TOPS.TXT").find_first_of("\x1b@"), std::string::npos);
}

TEST(bulletins, ansi_bulletin_of_a_full_table) {
    reset_all();
    at_bulletin_time();
    // Slot k scores 100 + k; the names show the dot leader and the cut.
    for (std::size_t k = 1; k <= 20; ++k) g_game.score_table[k] = {users_name('P' + std::to_string(k)), int(100 + k)};
    // 25 characters: the field keeps 18, A to R, and no room is left for dots.
    g_game.score_table[20].name = "ABCDEFGHIJKLMNOPQRSTUVWXY";       // 18th character not blank: no dots, cut
    g_game.score_table[19].name = users_name("ABCDEFGHIJKLMNOPQ");   // 17 long: one dot
    // Slot 10 is on the right of the first row, so the minus sign is checked where no filling
    // follows the score.
    g_game.score_table[10].score = -7;
    g_game.score_count = 20;
    write_bulletin("TOPS.ANS", bulletin_kind::ansi, false);

    const std::string white = esc + "[1;37;40m";
    const std::string yellow = esc + "[1;33;40m";
    const std::string blue = esc + "[0;34;40m";
    // Builds the 18-character name field apart from the code under test. resize() both fills and
    // cuts, and the loop then turns blanks into dots from the end until it meets a character, so
    // blanks inside a name stay.
    auto dotted = [](std::string name) {
        name.resize(18, ' ');
        for (auto at = name.size(); at > 0 && name[at - 1] == ' '; --at) name[at - 1] = '.';
        return name;
    };
    // The clear-screen sequence has a line of its own before the head.
    std::string want = esc + "[2J\r\n" + head(" " + yellow, " " + white, "  " + yellow, blue);
    for (std::size_t k = 20; k >= 11; --k) {
        const auto& left = g_game.score_table[k];
        // Slot 20 shares its row with slot 10, and slot 11 with slot 1.
        const auto& right = g_game.score_table[k - 10];
        std::string left_score = std::to_string(left.score);
        left_score.resize(20, ' ');
        want += "  " + white + dotted(left.name) + yellow + left_score + white + dotted(right.name) + yellow +
                std::to_string(right.score) + "\r\n";
    }
    want += " " + blue + rule + "\r\n";
    EXPECT_EQ(file_bytes("TOPS.ANS"), want);
    // Spells out the two edge names with their scores, 100 + 20 and 100 + 19, so that a mistake in
    // dotted() can't go unnoticed.
    EXPECT_NE(want.find("ABCDEFGHIJKLMNOPQR" + yellow + "120"), std::string::npos);
    EXPECT_NE(want.find("ABCDEFGHIJKLMNOPQ." + yellow + "119"), std::string::npos);
}

TEST(bulletins, atx_bulletin_starts_with_the_clear_macro) {
    reset_all();
    at_bulletin_time();
    first_win_table();
    write_bulletin("TOPS.PCB", bulletin_kind::atx, false);
    // The colour codes run straight into the text after them: "@X0E0" further down is the code
    // @X0E and the score 0, and "@X0E42" is the same code and 42.
    std::string want = "@CLS@\r\n" + head(" @X0E", " @X0F", "  @X0E", "@X01");
    for (int k = 20; k >= 12; --k)
        want += "  @X0F" + empty_field + "@X0E0" + std::string(19, ' ') + "@X0F" + empty_field + "@X0E0\r\n";
    want += "  @X0F" + empty_field + "@X0E0" + std::string(19, ' ') + "@X0FJOHN Q CALLER.....@X0E42\r\n";
    want += " @X01" + rule + "\r\n";
    EXPECT_EQ(file_bytes("TOPS.PCB"), want);
}

TEST(bulletins, none_in_any_case_or_an_empty_path_writes_nothing) {
    reset_all();
    first_win_table();
    for (const char* path : {"NONE", "none", "NoNe"}) {
        write_bulletin(path, bulletin_kind::plain, false);
        // With true the listing would also be shown and wait for Enter. No key is queued here, so
        // the call has to return before that.
        write_bulletin(path, bulletin_kind::atx, true);   // nothing shown, no Enter awaited
    }
    write_bulletin("", bulletin_kind::plain, false);   // an empty configuration line: no file either
    // Looks at the whole directory and not at one name, so a file called "NONE" would fail the
    // test too.
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()));
}

TEST(bulletins, replacing_keeps_no_temporary_behind) {
    reset_all();
    at_bulletin_time();
    first_win_table();
    put_file("TOPS.TXT", "old listing\r\n");
    write_bulletin("TOPS.TXT", bulletin_kind::plain, false);
    EXPECT_NE(file_bytes("TOPS.TXT"), "old listing\r\n");
    std::size_t files = 0;
    // Counts every entry, so a leftover is noticed whatever its name.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

// Sysops link bulletins into the BBS's bulletin directory: the listing is
// replaced where the link points, with the permissions it had, and the link
// stays. The new listing is made under a name of its own beside the old one,
// opened only if it did not exist, and none is left behind.
TEST(bulletins, a_linked_bulletin_stays_a_link_and_no_temporary_is_left) {
    namespace fs = std::filesystem;
    reset_all();
    at_bulletin_time();
    first_win_table();
    fs::create_directory("bulletins");
    put_file("bulletins/TOPS.TXT", "old listing\r\n");
    // Group read without any right for others is the pattern that must survive; a replacement made
    // with default rights would show up in the comparison below.
    fs::permissions("bulletins/TOPS.TXT", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("bulletins/TOPS.TXT", "TOPS.TXT");

    write_bulletin("TOPS.TXT", bulletin_kind::plain, false);

    EXPECT_TRUE(fs::is_symlink("TOPS.TXT"));
    // The new title line starts with one blank and 28 more for centring, while the old text starts
    // with "old". Reading the target directly proves that the new listing arrived behind the link.
    EXPECT_EQ(file_bytes("bulletins/TOPS.TXT").substr(0, 29), " " + std::string(28, ' '));
    EXPECT_EQ(fs::status("bulletins/TOPS.TXT").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Both directories are searched, since a temporary could be made beside the target or beside
    // the link.
    EXPECT_EQ(temporaries_beside("bulletins/TOPS.TXT"), std::vector<std::string>{});
    EXPECT_EQ(temporaries_beside("TOPS.TXT"), std::vector<std::string>{});
}

TEST(bulletins, full_disk_part_way_leaves_the_old_listing_and_no_temporary) {
    reset_all();
    at_bulletin_time();
    first_win_table();
    put_file("TOPS.TXT", "old listing\r\n");
    // Armed after the old listing is in place, so it is the bulletin's own write that fails.
    fake_files_fail_next(fake_file_op::write, ENOSPC);
    // The failure ends the program, and the temporary must be gone by then. The old listing
    // survives because the new one doesn't take its place until it has been written.
    EXPECT_THROW(write_bulletin("TOPS.TXT", bulletin_kind::ansi, false), fake_exit);
    EXPECT_EQ(file_bytes("TOPS.TXT"), "old listing\r\n");
    EXPECT_EQ(temporaries_beside("TOPS.TXT"), std::vector<std::string>{});
}
