// SPDX-License-Identifier: MIT
#include "display/display_files.h"

#include <vector>

#include "core/call.h"
#include "display/more_prompt.h"
#include "input/key_input.h"
#include "program/settings.h"
#include "program/startup.h"
#include "tests/display/files_fixture.h"
#include "tests/support/paging.h"

namespace {

// Shows display and help files to a fake caller and checks the exact text that goes out. A typical
// test writes a file, sets the caller's details in globals such as g_door and g_colour, calls
// paging_restart, queues any keys, shows the file and then takes the output with sent(). The keys
// must be queued first, because the call that shows the file returns only when it has finished
// with it. Taking the output also empties it, so each sent() covers what was shown since the one
// before.
TEST_F(files_test, the_callers_variant_is_chosen) {
    struct {
        bool ansi;
        std::int16_t security;
        const char* language;
        std::vector<const char*> present;
        const char* shown;
    } cases[] = {
        {true, 0, "", {"HELPG", "HELP"}, "HELPG"},
        {false, 0, "", {"HELPG", "HELP"}, "HELP"},
        {false, 20, "", {"020MORE", "ORVMORE"}, "020MORE"},
        // ANSI, security 10, no language: 010MOREG, ORVMOREG, 010MORE, ORVMORE.
        {true, 10, "", {"ORVMOREG", "010MORE", "ORVMORE"}, "ORVMOREG"},
        {true, 10, "", {"010MOREG", "ORVMOREG"}, "010MOREG"},
        {true, 10, "", {"010MORE", "ORVMORE"}, "010MORE"},
        {true, 5, ".FRE", {"ORVMOREG", "005MOREG.FRE", "ORVMORE.FRE"}, "005MOREG.FRE"},
        {false, 5, ".FRE", {"ORVMOREG.FRE", "ORVMORE.FRE", "ORVMORE"}, "ORVMORE.FRE"},
        // An ANSI caller with a language the board has no screen in: the
        // colour screen, before the plain one in the caller's language.
        {true, 0, ".FRE", {"HELPG"}, "HELPG"},
        {true, 0, ".FRE", {"HELPG", "HELP.FRE", "HELP"}, "HELPG"},
        {true, 0, ".FRE", {"HELPG.FRE", "HELPG", "HELP.FRE"}, "HELPG.FRE"},
        // A name of three characters has no security variant.
        {false, 20, "", {"020", "ORV"}, "ORV"},
    };
    for (const auto& c : cases) {
        // Works the requested name back from the expected file: "005MOREG.FRE" has "MORE" from its
        // fourth character, so ORVMORE was asked for. substr(3, 4) needs at least three
        // characters; for "ORV" it gives an empty string, which falls through to the last choice.
        const std::string base = std::string(c.shown).substr(3, 4) == "MORE"  ? "ORVMORE"
                                 : std::string(c.shown).rfind("HELP", 0) == 0 ? "HELP"
                                                                              : "ORV";
        // Each file holds its own name in brackets, so the output tells which one was picked.
        for (const char* name : c.present) write_file(name, std::string("[") + name + "]\r\n");
        g_colour.ansi_enabled = c.ansi;
        g_door.security_level = c.security;
        g_door.language_ext = c.language;
        hand_down_settings();   // as start-up hands the caller's record down
        paging_restart();
        // Throws away anything already sent, so that the checks below see this row's output alone.
        sent();
        show_display_file(base);
        const std::string text = sent();
        EXPECT_NE(text.find(std::string("[") + c.shown + "]"), std::string::npos) << c.shown;
        // Every candidate ends in the same bracket and line end, so a count of one proves that no
        // second variant was shown.
        EXPECT_EQ(count_of(text, "]\r\n"), 1u) << c.shown;
        // A file left behind would be a candidate for the next row and could change its result.
        for (const char* name : c.present) std::filesystem::remove(name);
    }
}

TEST_F(files_test, a_missing_file_or_an_empty_name_shows_nothing) {
    paging_restart();
    show_display_file("NOWHERE");
    show_display_file("");
    EXPECT_EQ(sent(), "");
}

TEST_F(files_test, lines_end_with_cr_lf_and_the_last_line_needs_none) {
    // CR CR LF, a lone LF, and a last line with no end at all.
    write_file("SCREEN", "one\r\r\ntwo\nthree");
    paging_restart();
    show_display_file("SCREEN");
    EXPECT_EQ(sent(), "one\r\ntwo\r\nthree");
}

TEST_F(files_test, ctrl_z_ends_the_file) {
    // The length of 8 is the seven characters of "shown" with CR LF plus the end mark.
    write_file("SCREEN", std::string("shown\r\n\x1a", 8) + "hidden\r\n");
    paging_restart();
    show_display_file("SCREEN");
    EXPECT_EQ(sent(), "shown\r\n");
}

TEST_F(files_test, nomacs_switches_macros_but_not_colour_codes) {
    // The first $NOMACS$ turns macros off and the second turns them on again; neither line is
    // sent, not even as an empty one. The line between them keeps $NAME$ as typed although its
    // colour code is still translated.
    write_file("SCREEN", "$NAME$\r\n$NOMACS$\r\n@X0E$NAME$\r\n$NOMACS$\r\n$NAME$\r\n");
    g_door.user_name = "ANN SMITH";
    g_colour.ansi_enabled = true;
    paging_restart();
    show_display_file("SCREEN");
    const std::string text = sent();
    EXPECT_NE(text.find("ANN SMITH\r\n\x1b[0;1;33m$NAME$\r\nANN SMITH\r\n"), std::string::npos) << text;
    EXPECT_EQ(count_of(text, "NOMACS"), 0u);
}

TEST_F(files_test, a_long_line_goes_out_in_pieces_with_its_codes_whole) {
    // 199 characters, then a colour code across the 201st character.
    const std::string line = std::string(199, 'a') + "@X1F" + std::string(300, 'b');
    write_file("SCREEN", line + "\r\n");
    g_colour.ansi_enabled = true;
    paging_restart();
    show_display_file("SCREEN");
    const std::string text = sent();
    EXPECT_EQ(text.find("@X"), std::string::npos);
    EXPECT_NE(text.find(std::string(199, 'a') + "\x1b[0;1;44m"), std::string::npos);
    EXPECT_EQ(count_of(text, "b"), 300u);
    // A single line end shows that the pieces are joined on the caller's side and not sent as
    // separate lines.
    EXPECT_EQ(count_of(text, "\r\n"), 1u);
}

TEST_F(files_test, answering_n_inside_a_file_ends_it) {
    std::string file;
    // Sixty rows are more than one page, so the prompt appears after row 24, and the "n" stops the
    // file there.
    for (int i = 1; i <= 60; ++i) file += "row " + std::to_string(i) + "\r\n";
    write_file("SCREEN", file);
    paging_restart();
    fake_serial_feed("n\r");
    show_display_file("SCREEN");
    const std::string text = sent();
    EXPECT_NE(text.find("row 24\r\n"), std::string::npos);
    EXPECT_EQ(text.find("row 25"), std::string::npos);
    EXPECT_EQ(count_of(text, "More:"), 1u);
    EXPECT_EQ(paging_text(), "stopped");
}

TEST_F(files_test, ctrl_k_ends_the_file_and_the_count_is_one_afterwards) {
    std::string file;
    for (int i = 0; i < 200; ++i) file += "line\r\n";
    write_file("SCREEN", file);
    // With pauses off there is no prompt to stop at, so only Ctrl-K can keep the 200 lines from
    // all going out.
    g_door.pause_disabled = true;
    set_bios_serial(false);   // the direct driver sees Ctrl-K as it arrives
    comm_reset();
    g_comm.comm_port = 1;
    com_open();
    paging_restart();
    fake_serial_feed("\x0b");   // the caller's Ctrl-K, seen while the file goes out
    show_display_file("SCREEN");
    const std::string text = sent();
    // The exact line at which the key is noticed is left open; what matters is that the file did
    // not run to its end.
    EXPECT_LT(count_of(text, "line"), 200u);
    EXPECT_NE(text.find("^K\r\n"), std::string::npos);
    EXPECT_EQ(paging_text(), "counting 1");

    paging_abort();   // already aborted: nothing is shown
    show_display_file("SCREEN");
    EXPECT_EQ(sent(), "");
}

TEST_F(files_test, the_logoff_screen_blanks_a_leading_semicolon) {
    write_file("LOGOFF", ";Goodbye $NAME$\r\n;\r\n");
    g_door.user_name = "ANN";
    paging_restart();
    display_file("LOGOFF", display_mode_logoff);
    // Only the semicolon at the start becomes a blank, so a line holding nothing else is sent as
    // one blank. Macros still work in this mode.
    EXPECT_EQ(sent(), " Goodbye ANN\r\n \r\n");
}

TEST_F(files_test, the_logoff_screen_shows_while_the_call_is_ending) {
    // As shutdown shows it: the door has dropped the call and paging is off.
    write_file("LOGOFF", "Thanks for calling\r\nGoodbye\r\n");
    // Both steps come before the file is shown, so the text has to get out with the call ended and
    // paging off.
    end_call();
    paging_log_off();
    display_file("LOGOFF", display_mode_logoff);
    EXPECT_EQ(sent(), "Thanks for calling\r\nGoodbye\r\n");
    show_display_file("LOGOFF");   // an ordinary display file still stops
    EXPECT_EQ(sent(), "");
}

// A help file: an introduction, then two sections ended by "~" lines.
constexpr std::string_view help_file =
    "Help on the game\r\n"
    "~\r\n"
    ":GAMEPLAY\r\n"
    "Roll and bank.\r\n"
    "~\r\n"
    ":GAMEPLAY DICE\r\n"
    "Two dice.\r\n"
    "~\r\n";

TEST_F(files_test, help_topic_and_subtopic) {
    write_file("HELPME", help_file);
    g_colour.ansi_enabled = true;
    paging_restart();
    // Three answers are queued: "gam" is enough to find GAMEPLAY, "dice" is then looked up under
    // that topic and finds GAMEPLAY DICE, and the empty answer leaves the help.
    fake_serial_feed("gam\rdice\r\r");
    show_help_file("HELPME");
    const std::string text = sent();
    const std::size_t topic = text.find("\x1b[0;1;33mTopic: \x1b[0;1;32m(Enter)=none? ");
    const std::size_t section = text.find("Roll and bank.");
    const std::size_t subtopic = text.find("[GAMEPLAY] Subtopic: \x1b[0;1;32m(Enter)=none? ");
    const std::size_t dice = text.find("Two dice.");
    const std::size_t last = text.find("[GAMEPLAY DICE] Subtopic:");
    // The searches must be known to have succeeded before positions are compared: npos is the
    // largest possible value, so a missing text on the right of a less-than check would pass.
    ASSERT_NE(topic, std::string::npos);
    ASSERT_NE(section, std::string::npos);
    ASSERT_NE(subtopic, std::string::npos);
    ASSERT_NE(dice, std::string::npos);
    ASSERT_NE(last, std::string::npos);
    EXPECT_LT(topic, section);
    EXPECT_LT(section, subtopic);
    EXPECT_LT(subtopic, dice);
    EXPECT_LT(dice, last);
    EXPECT_EQ(count_of(text, "Help on the game"), 1u);   // searching shows nothing
    // The lines that name a section are used for the search and are not shown to the caller.
    EXPECT_EQ(count_of(text, ":GAMEPLAY"), 0u);
}

TEST_F(files_test, an_unknown_help_topic_shows_the_file_from_the_top) {
    write_file("HELPME", help_file);
    paging_restart();
    // The second Enter answers the topic prompt that comes back after the file has been shown
    // again.
    fake_serial_feed("zebra\r\r");
    show_help_file("HELPME");
    const std::string text = sent();
    const std::size_t sorry = text.find("Sorry, help topic not available.\r\n");
    ASSERT_NE(sorry, std::string::npos);
    EXPECT_EQ(count_of(text, "Help on the game"), 2u);
    EXPECT_EQ(count_of(text, "Topic:"), 2u);
    // rfind gives the second showing of the introduction, which must follow the apology; the first
    // one came before the question.
    EXPECT_LT(sorry, text.rfind("Help on the game"));
}

TEST_F(files_test, a_topic_typed_with_the_request_is_looked_up_first) {
    write_file("HELPME", help_file);
    paging_restart();
    // Text waiting in the command buffer takes the place of the first answer, so the introduction
    // is skipped. "DI" is enough to find DICE, and the one Enter answers the subtopic prompt.
    g_input.command_buffer = "GAMEPLAY DI";
    fake_serial_feed("\r");
    show_help_file("HELPME");
    const std::string text = sent();
    EXPECT_EQ(text.find("Help on the game"), std::string::npos);
    EXPECT_NE(text.find("Two dice."), std::string::npos);
    EXPECT_NE(text.find("[GAMEPLAY DICE] Subtopic:"), std::string::npos);
}

TEST_F(files_test, helpfile_switches_modes_and_a_dropped_call_ends_the_pauses) {
    // "~~" pauses and starts the file again; without a caller that must end.
    write_file("SCREEN", "$HELPFILE$\r\n:INTRO\r\nPage one\r\n~~");
    g_input_settings.keyboard_timeout_minutes = 1;   // the caller leaves after one Enter
    paging_restart();
    fake_serial_feed("\r");
    show_display_file("SCREEN");
    const std::string text = sent();
    // The queued Enter answers the first pause and the page is shown again. The second pause gets
    // no key, so the count stops at two.
    EXPECT_EQ(count_of(text, "Page one"), 2u);
    EXPECT_EQ(count_of(text, "Press (Enter) to continue:"), 2u);
    EXPECT_EQ(count_of(text, "INTRO"), 0u);
    EXPECT_EQ(count_of(text, "HELPFILE"), 0u);
    // The keyboard timeout dropped the call, and that is what ends the repeating file.
    EXPECT_TRUE(g_call.dropped);
}

}   // namespace
