// SPDX-License-Identifier: MIT
#include "game/game_flow.h"

#include <fcntl.h>
#include <unistd.h>

#include "core/call.h"
#include "core/text_utils.h"
#include "game/game_state.h"
#include "game/title_screen.h"
#include "tests/game/game_session.h"

using namespace game_test;

namespace {

// Plays whole visits on a fake serial line and clock, then compares the caller's screen, the saved
// files and g_call with a game worked out beforehand by reference_play. play() turns the time of
// day into a seed, feeds the answers the strategy gave in the reference game, and runs
// halvoric_visit until it ends the program. Other tests call single steps, such as
// read_game_config or show_title, on their own. All of them rely on SetUp, which starts the door
// on a test BBS and clears the bytes sent so far.
struct visit : game_session {
    // A whole visit from a time of day, the caller answering as the
    // reference game says, then Enter at the last screen.
    reference_game play(wall_time at, const reference_strategy& strategy) {
        // The reference game has to come first, because its answers are the keys fed below. They
        // fit the real game only if that game starts from the same seed, so the clock is set to
        // the same time.
        const reference_game want = reference_play(seed_of(at.hour, at.minute, at.second, at.hundredths), strategy);
        fake_clock_set_wall(at);
        // The N declines the instructions, and the last CR is for the Enter prompt under the
        // bulletin.
        fake_serial_feed("N\r" + want.answers + "\r");
        // Read just before the visit, so the difference afterwards is the visit's own waiting.
        start_ms = clock_ms();
        EXPECT_EQ(until_exit([] { halvoric_visit(); }), 0);
        return want;
    }

    // The caller's half pauses 2000 ms when it ends; the computer 1000 ms on
    // every decision and 2000 ms when it dies.
    static std::uint32_t pauses_ms(const reference_game& game) {
        // A human half adds 2000 however long it is. A computer half that rolls twice and then
        // dies adds 1000 + 1000 + 2000 = 4000; the line shown before a box adds nothing, as its
        // second showing is counted.
        std::uint32_t ms = 0;
        for (const auto& half : game.halves) {
            if (half.human) ms += 2000;
            else
                for (const auto& roll : half.rolls) ms += roll.after == '!' ? 2000 : roll.after == ' ' ? 0 : 1000;
        }
        return ms;
    }

    std::uint32_t start_ms = 0;
};

}   // namespace

TEST_F(visit, winner_enters_the_top_scores_and_sees_the_bulletin) {
    // The pot grows by 5 a roll, so bank_at(15) answers Y, Y, N unless the death number comes
    // first. A human half is thus worth 0 or 15, and 135 means nine of the ten were banked.
    const reference_game want = play(time_of_day(13, 0, 0, 63), bank_at(15));
    // These two check the premise: the score of 10 expected further down is 135 - 125, so another
    // seed or strategy needs new numbers there.
    ASSERT_EQ(want.human, 135);
    ASSERT_EQ(want.computer, 125);
    const std::string sent = caller_sent();
    const std::string shown = visible(sent);

    EXPECT_EQ(g_door.door_name, "Halvoric v2.1a");
    EXPECT_EQ(rolls_seen(sent), rolls_expected(want));
    EXPECT_EQ(g_game.human_score, 135);
    EXPECT_EQ(g_game.computer_score, 125);
    EXPECT_EQ(g_game.seed, want.seed_after);
    EXPECT_EQ(clock_ms() - start_ms, pauses_ms(want));

    // Each half's box shows the scores as they stood when it began (a
    // computer's box drawn again after roll 13 shows the same).
    static const std::regex box(R"(Human Score    : (\d+) [^\xBA]*\xBA[^\xBA]*\xBA Computer Score : (\d+) [\s\S]*?)"
                                R"(It Is Current The (TOP|BOTTOM) Of The Round)");
    std::vector<std::string> boxes_seen, boxes_wanted;
    for (auto it = std::sregex_iterator(shown.begin(), shown.end(), box); it != std::sregex_iterator(); ++it) {
        std::string text = (*it)[3].str() + " " + (*it)[1].str() + "-" + (*it)[2].str();
        // Only a BOTTOM box equal to the one before it is skipped, which allows for the redraw. A
        // TOP box drawn twice is kept and fails the comparison.
        if (boxes_seen.empty() || boxes_seen.back() != text || text[0] != 'B') boxes_seen.push_back(text);
    }
    int human = 0, computer = 0;
    for (const auto& half : want.halves) {
        // Pushed before the half's score is added, since the box shows the scores at its start:
        // the first is "TOP 0-0", and after a banked 15 the next is "BOTTOM 15-0".
        boxes_wanted.push_back((half.human ? "TOP " : "BOTTOM ") + std::to_string(human) + "-" +
                               std::to_string(computer));
        (half.human ? human : computer) = half.score_after;
    }
    EXPECT_EQ(boxes_seen, boxes_wanted);

    EXPECT_NE(shown.find("Well, You've Beaten The Computer!"), std::string::npos);
    EXPECT_NE(shown.find("Now, Let's See If You Made It Into The Top Scores..."), std::string::npos);
    // An entry is the name padded to 25 characters, then the winning margin on a line of its own,
    // not the score of 135.
    EXPECT_EQ(file_bytes("HALVORIC.SCO"), users_name("ANN SMITH") + "\r\n10\r\n");
    EXPECT_EQ(file_bytes("TOPS.TXT").substr(0, 29), " " + std::string(28, ' '));
    EXPECT_EQ(file_bytes("TOPS.ANS").substr(0, 6), "\x1b[2J\r\n");
    EXPECT_EQ(file_bytes("TOPS.PCB").substr(0, 7), "@CLS@\r\n");
    // The @X-code listing on screen: nineteen fillers, then the winner.
    EXPECT_EQ(count_of(shown, "<EMPTY>..........."), 19u);
    EXPECT_NE(shown.find("ANN SMITH.........10"), std::string::npos);
    EXPECT_NE(shown.find("Press (Enter) to continue:"), std::string::npos);
    EXPECT_NE(shown.find(" Now Returning To The Test BBS ..."), std::string::npos);
    // The tie test below expects the opposite of this pair: 'G' and a dropped call mark a caller
    // who was logged off.
    EXPECT_NE(g_call.exit_reason, 'G');
    EXPECT_FALSE(g_call.dropped);
}

// Another node holds the top scores past the time-out (a stuck node): the
// win goes unrecorded, and the caller returns to the BBS as after any win.
TEST_F(visit, a_win_while_the_top_scores_are_held_ends_normally_unrecorded) {
    // The lock is on a separate .LCK file, so HALVORIC.SCO itself need not exist, and its absence
    // can be checked at the end.
    int other_node = open("HALVORIC.SCO.LCK", O_RDWR | O_CREAT, 0644);
    ASSERT_GE(other_node, 0);
    // Zeroed fields matter here: a length of 0 locks to the end of the file however long it is,
    // and an F_OFD lock requires a process id of 0.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // An F_OFD lock belongs to this open file, not to the process. A plain F_SETLK lock would not
    // conflict with the game's own, as both run in one process.
    ASSERT_EQ(fcntl(other_node, F_OFD_SETLK, &whole), 0);
    play(time_of_day(13, 0, 0, 63), bank_at(15));   // exit 0, a win by 10
    // Closing the descriptor releases the lock, so it must stay open until play() has returned.
    close(other_node);

    const std::string shown = visible(caller_sent());
    EXPECT_NE(shown.find("Well, You've Beaten The Computer!"), std::string::npos);
    EXPECT_EQ(count_of(shown, "The top scores are busy: your win was not recorded."), 1u);
    EXPECT_NE(shown.find(" Now Returning To The Test BBS ..."), std::string::npos);
    EXPECT_EQ(file_bytes(dir / "CALLER"),
              pad_right("      The top scores are busy: your win was not recorded.", 62) + "\r\n");
    EXPECT_FALSE(std::filesystem::exists("HALVORIC.SCO"));
    EXPECT_FALSE(std::filesystem::exists("TOPS.TXT"));
    EXPECT_FALSE(g_call.dropped);
}

TEST_F(visit, tie_is_a_loss_and_logs_the_caller_off) {
    // Only the hundredths differ from the winning visit, which is enough for another game: 105
    // each, seven banked halves of 15 for the caller.
    const reference_game want = play(time_of_day(13, 0, 0, 6), bank_at(15));
    ASSERT_EQ(want.human, 105);
    ASSERT_EQ(want.computer, 105);
    const std::string shown = visible(caller_sent());
    EXPECT_EQ(rolls_seen(caller_sent()), rolls_expected(want));
    EXPECT_NE(shown.find("Well, The Computer Has Beaten You Butt!"), std::string::npos);
    EXPECT_NE(shown.find("You Will Now Be Logged Off..."), std::string::npos);
    // The loss message also contains "Beaten", so the search is for words found only in the
    // winning one.
    EXPECT_EQ(shown.find("Beaten The Computer!"), std::string::npos);
    EXPECT_EQ(g_call.exit_reason, 'G');
    EXPECT_TRUE(g_call.dropped);
    for (const char* name : {"HALVORIC.SCO", "TOPS.TXT", "TOPS.ANS", "TOPS.PCB"})
        EXPECT_FALSE(std::filesystem::exists(name)) << name;
}

// A BBS name longer than a line can be is cut at 255 and the rest of its
// line dropped: the bulletin paths on lines 6 to 8 stay where they are.
TEST_F(visit, an_overlong_configuration_line_keeps_the_lines_after_it_in_place) {
    // The name is 300 characters, 255 B and 45 b, so a kept tail would show as small letters. If
    // the tail were read as a line of its own, each path would move down by one.
    put_file(g_door.config_file_name, "BIOS\r\n\r\n" + std::string(255, 'B') + std::string(45, 'b') +
                                          "\r\n\r\n\r\nTOPS.TXT\r\nTOPS.ANS\r\nTOPS.PCB\r\n");
    read_game_config();
    EXPECT_EQ(g_game.bbs_name, std::string(255, 'B'));
    EXPECT_EQ(g_game.bulletin_paths[0], "TOPS.TXT");
    EXPECT_EQ(g_game.bulletin_paths[1], "TOPS.ANS");
    EXPECT_EQ(g_game.bulletin_paths[2], "TOPS.PCB");
}

TEST_F(visit, switched_off_bulletins_are_neither_written_nor_shown) {
    put_file(g_door.config_file_name, "BIOS\r\n\r\nThe Test BBS\r\n\r\n\r\nnone\r\nNone\r\nNONE\r\n");
    const reference_game want = play(time_of_day(13, 0, 0, 63), bank_at(15));
    const std::string shown = visible(caller_sent());
    EXPECT_EQ(file_bytes("HALVORIC.SCO"), users_name("ANN SMITH") + "\r\n10\r\n");
    EXPECT_EQ(shown.find("Top Players!"), std::string::npos);
    EXPECT_EQ(shown.find("Press (Enter) to continue:"), std::string::npos);
    // The three spellings show that case does not matter, and that the word is not taken as a file
    // name.
    for (const char* name : {"none", "None", "NONE"}) EXPECT_FALSE(std::filesystem::exists(name)) << name;
}

TEST_F(visit, dropped_call_ends_the_visit_before_the_game) {
    // SetUp has already started the door with the carrier up, so the loss is first met inside the
    // visit.
    fake_serial_set_carrier(false);
    EXPECT_EQ(until_exit([] { halvoric_visit(); }), 0);
    EXPECT_TRUE(g_call.dropped);
    const std::string shown = visible(caller_sent());
    EXPECT_EQ(shown.find("Continue? <Y/n/r>"), std::string::npos);
    EXPECT_EQ(shown.find("Of The Round."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("HALVORIC.SCO"));
}

TEST_F(visit, short_configuration_leaves_empty_values) {
    put_file(g_door.config_file_name, "BIOS\r\n\r\n");
    read_game_config();
    EXPECT_EQ(g_game.bbs_name, "");
    for (const auto& path : g_game.bulletin_paths) EXPECT_EQ(path, "");
    fake_serial_clear_sent();
    EXPECT_EQ(until_exit([] { return_to_bbs(); }), 0);
    // Two blanks stand before the dots because the empty name still has a blank on either side.
    EXPECT_NE(visible(caller_sent()).find(" Now Returning To  ..."), std::string::npos);
}

TEST_F(visit, instructions_only_for_a_yes) {
    put_file("HELP", "HOW TO PLAY HALVORIC\r\n");
    struct {
        const char* answer;
        bool help;
    } cases[] = {{"yes", true}, {"Y", true}, {"no", false}, {"", false}, {"x", false}};
    for (const auto& c : cases) {
        // Run again for each case, as it clears the bytes received; otherwise the help shown for
        // "yes" would still be found in the "no" case.
        SetUp();
        put_file("HELP", "HOW TO PLAY HALVORIC\r\n");
        // The first CR ends the answer, and the second is for the Enter prompt that follows the
        // help.
        fake_serial_feed(std::string(c.answer) + "\r\r");
        ask_instructions();
        const std::string shown = visible(caller_sent());
        EXPECT_NE(shown.find("Do You Need Instructions? "), std::string::npos);
        EXPECT_EQ(shown.find("HOW TO PLAY HALVORIC") != std::string::npos, c.help) << c.answer;
        EXPECT_EQ(shown.find("Press (Enter) to continue:") != std::string::npos, c.help) << c.answer;
    }
}

TEST_F(visit, title_lines_are_seventy_eight_columns) {
    show_title();
    const auto lines = visible_lines(caller_sent());
    // A line end first, then: 0 presents, 1 empty, 2..9 the box, 10 empty, 11 compiled.
    ASSERT_GE(lines.size(), 13u);
    // Skips the empty text before the first line end and copies twelve lines, which is why at
    // least 13 are required above.
    const std::vector<std::string> shown(lines.begin() + 1, lines.begin() + 13);
    const std::string bar(40, '\xCD');
    EXPECT_EQ(shown[0], std::string(22, ' ') + "The Morrowfen! BBS Proudly Presents" + std::string(21, ' '));
    EXPECT_EQ(shown[2], std::string(19, ' ') + "\xC9" + bar + "\xBB" + std::string(17, ' '));
    EXPECT_EQ(shown[3], std::string(19, ' ') + "\xBA" + std::string(40, ' ') + "\xBA" + std::string(17, ' '));
    // "Halvoric v.2.1a" is 15 long: 12 blanks either side of it in 39.
    EXPECT_EQ(shown[4], std::string(19, ' ') + "\xBA " + std::string(12, ' ') + "Halvoric v.2.1a" +
                            std::string(12, ' ') + "\xBA" + std::string(17, ' '));
    EXPECT_EQ(shown[9], std::string(19, ' ') + "\xC8" + bar + "\xBC" + std::string(17, ' '));
    EXPECT_EQ(shown[11], std::string(31, ' ') + "Compiled: 06/10/92" + std::string(29, ' '));
    for (int k : {0, 2, 3, 4, 5, 6, 7, 8, 9, 11}) EXPECT_EQ(shown[static_cast<std::size_t>(k)].size(), 78u) << k;
    for (int k : {6, 7}) {   // the credit lines: their wording is a build setting
        const std::string& line = shown[static_cast<std::size_t>(k)];
        EXPECT_EQ(line.substr(0, 21), std::string(19, ' ') + "\xBA ") << k;
        EXPECT_EQ(line.substr(60), "\xBA" + std::string(17, ' ')) << k;
        // The text may fill columns 21 to 59. If the first non-blank were at 60, the right border,
        // the credit line would be empty.
        EXPECT_NE(line.find_first_not_of(' ', 21), 60u) << k;
    }
}
