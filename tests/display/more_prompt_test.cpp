// SPDX-License-Identifier: MIT
#include "display/more_prompt.h"

#include "core/call.h"
#include "display/display_files.h"
#include "display/display_reactions.h"
#include "display/display_settings.h"
#include "input/command_words.h"
#include "input/key_input.h"
#include "screen/local_screen.h"
#include "tests/display/files_fixture.h"
#include "tests/support/paging.h"

namespace {

// The prompt in one piece, as it goes out while ANSI is off. With ANSI on, colour codes split it
// after "More: ", so tests that run in colour, or need only a position, look for "More:" alone.
constexpr std::string_view more_text = "More: (Enter) or (Y)es, (N)o, (NS)non-stop? ";

// Lines the way a listing sends them: ask, then send; counts the lines sent.
int send_lines(int n) {
    int shown = 0;
    for (int i = 0; i < n; ++i) {
        if (more_check()) break;
        display_line("line");
        ++shown;
    }
    return shown;
}

TEST_F(files_test, a_full_page_brings_the_prompt_and_a_short_page_never_does) {
    // The answer is fed ahead of the prompt, since more_check reads it within the same call. The
    // count starts at 1, so 24 lines on a page of 24 take it to 25, and the next check asks.
    fake_serial_feed("\r");
    paging_restart();
    EXPECT_EQ(send_lines(24), 24);
    EXPECT_EQ(count_of(sent(), "More:"), 0u);
    EXPECT_FALSE(more_check());   // 25 lines counted now
    EXPECT_EQ(count_of(sent(), more_text), 1u);
    EXPECT_EQ(paging_text(), "counting 1");

    // Stored page lengths of 5 and 0 both bring no prompt, even over 300 lines. Each sent() hands
    // over the text and empties it, so the prompt seen above is not counted again here.
    for (int page : {5, 0}) {
        g_pcb.user_record[users_page_offset] = static_cast<std::uint8_t>(page);
        paging_restart();
        EXPECT_EQ(send_lines(300), 300) << page;
        EXPECT_EQ(count_of(sent(), "More:"), 0u) << page;
    }
}

// A drop file without a page length leaves it to the window size the
// caller's line told: its rows less the prompt's, from 10 to 200.
TEST_F(files_test, the_window_rows_give_a_page_length_the_drop_file_does_not) {
    // Worked through: 40 rows give 40 - 1 = 39 lines; 5 rows give 4, raised to 10; 1000 rows give
    // 999, cut to 200. A stored 23 is used as it is, although the window has 40 rows. A want of -1
    // stands for no prompt.
    struct {
        int stored;
        std::uint16_t rows;
        int lines_before_prompt;
    } cases[] = {
        {0, 40, 39}, {0, 5, 10}, {0, 1000, 200}, {23, 40, 23},   // the caller's own page length wins
        {0, 0, -1},                                              // not told: no prompt, as before
    };
    for (auto& c : cases) {
        fake_serial_set_window(80, c.rows);
        g_pcb.user_record[users_page_offset] = static_cast<std::uint8_t>(c.stored);
        sent();
        // Fed only where a prompt is expected, so that no unread Enter is left by the case without
        // one.
        if (c.lines_before_prompt >= 0) fake_serial_feed("\r");
        paging_restart();
        // One line beyond the page makes just the last check ask: for 39 lines, 40 are sent and
        // the 40th waits for the prompt. The single Enter is then enough.
        int lines = c.lines_before_prompt < 0 ? 300 : c.lines_before_prompt + 1;   // one prompt at most
        EXPECT_EQ(send_lines(lines), lines) << c.rows;
        std::string text = sent();
        std::size_t prompt = text.find("More:");
        if (c.lines_before_prompt < 0) {
            EXPECT_EQ(prompt, std::string::npos) << c.rows;
        } else {
            // Must hold before the count below: with no prompt found, substr would take the whole
            // text and count every line.
            ASSERT_NE(prompt, std::string::npos) << c.rows;
            EXPECT_EQ(count_of(text.substr(0, prompt), "line"), static_cast<std::size_t>(c.lines_before_prompt))
                << c.rows;
        }
    }
}

TEST_F(files_test, pauses_disabled_let_500_lines_through) {
    g_door.pause_disabled = true;
    paging_restart();
    EXPECT_EQ(send_lines(500), 500);
    EXPECT_EQ(count_of(sent(), "More:"), 0u);
}

TEST_F(files_test, answers_at_the_more_prompt) {
    struct {
        const char* typed;
        bool stop;
        const char* paging;
        const char* command_buffer;   // what the next command read finds
        std::size_t prompts;
    } cases[] = {
        {"\r", false, "counting 1", "LATER", 1},
        {"y\r", false, "counting 1", "LATER", 1},
        {"n\r", true, "stopped", "LATER", 1},
        {"ns\r", false, "non-stop 0", "LATER", 1},
        {"g\r", true, "stopped", "G", 1},   // a command stops the listing and runs next
        {"look around\r", true, "stopped", "LOOK AROUND", 1},
        {"f\r\r", false, "counting 1", "LATER", 2},   // F asks again
    };
    // A stop or non-stop state would carry over to the next answer, so each case starts with a
    // fresh caller, which also empties what was sent.
    for (const auto& c : cases) {
        open_caller();
        // Both hold marks that show what the prompt touches. Yes, no and non-stop leave the
        // waiting commands alone; a command typed at the prompt replaces them, in capitals; the
        // current word stays in every case.
        g_input.command_buffer = "LATER";
        g_input.command_word = "WORD";
        paging_at_line(25);
        fake_serial_feed(c.typed);
        EXPECT_EQ(more_check(), c.stop) << c.typed;
        EXPECT_EQ(paging_text(), c.paging) << c.typed;
        EXPECT_EQ(g_input.command_buffer, c.command_buffer) << c.typed;
        EXPECT_EQ(g_input.command_word, "WORD") << c.typed;
        EXPECT_EQ(count_of(sent_so_far(), more_text), c.prompts) << c.typed;
    }
}

TEST_F(files_test, a_stop_holds_until_the_next_command_word) {
    paging_at_line(25);
    fake_serial_feed("n\r");
    EXPECT_TRUE(more_check());
    // While stopped, more_check returns true without asking, so no line goes out and the prompt
    // count stays at one. Reading the next command word starts the count afresh.
    EXPECT_EQ(send_lines(10), 0);
    EXPECT_EQ(count_of(sent(), "More:"), 1u);
    next_command_word();
    EXPECT_EQ(paging_text(), "counting 1");
    EXPECT_FALSE(more_check());
}

TEST_F(files_test, question_mark_shows_the_more_help_and_asks_again) {
    write_file("ORVMORE", "Y continues, N stops.\r\n");
    paging_at_line(25);
    fake_serial_feed("?\r\r");
    EXPECT_FALSE(more_check());
    const std::string text = sent();
    EXPECT_NE(text.find("Y continues, N stops.\r\n"), std::string::npos);
    EXPECT_EQ(count_of(text, more_text), 2u);
    // The last prompt must follow the help text, which shows that the question was put again after
    // the help and not merely twice before it.
    EXPECT_LT(text.find("Y continues"), text.rfind("More:"));
}

TEST_F(files_test, the_colour_before_the_prompt_is_sent_again_in_full) {
    g_colour.ansi_enabled = true;
    g_colour.current_colour = "\x1b[0;1;36;44m";   // bright cyan on blue
    paging_at_line(25);
    fake_serial_feed("\r");
    EXPECT_FALSE(more_check());
    const std::string text = sent();
    // The colour sequence is 12 bytes long. On a shorter text the unsigned subtraction below would
    // wrap round and substr would throw.
    ASSERT_GE(text.size(), 12u);
    EXPECT_EQ(text.substr(text.size() - 12), "\x1b[0;1;36;44m");
    EXPECT_EQ(g_colour.current_colour, "\x1b[0;1;36;44m");
    EXPECT_NE(text.find("\x1b[0;1;33mMore: \x1b[0;1;32m(Enter)"), std::string::npos);
}

TEST_F(files_test, twenty_unusable_answers_end_the_call) {
    g_input_settings.keyboard_timeout_minutes = 1;   // a miscount ends in the idle time-out, not a hang
    std::string typed;
    // Five answers more than the limit of 20, so the call ends by the limit and not because the
    // input ran out.
    for (int i = 0; i < 25; ++i) typed += "f\r";
    fake_serial_feed(typed);
    paging_at_line(25);
    EXPECT_TRUE(more_check());
    EXPECT_TRUE(g_call.dropped);
    const std::string text = sent();
    EXPECT_EQ(count_of(text, more_text), 20u);
    EXPECT_NE(text.find("Excessive Input Errors!"), std::string::npos);
    // Once the call is dropped the check goes on saying stop, which lets listing loops end.
    EXPECT_TRUE(more_check());
}

TEST_F(files_test, answer_table_translates_by_security_level) {
    // Level 50 is above the caller's 10: only the second Q line applies.
    write_file("ORVXMORE", "; answers at the More prompt\r\n50 Q Y\r\n  0 Q N  ; quit\r\n");
    g_door.security_level = 10;
    paging_at_line(25);
    fake_serial_feed("q\r");
    EXPECT_TRUE(more_check());
    EXPECT_EQ(paging_text(), "stopped");
}

TEST_F(files_test, answer_table_disp_shows_an_allowed_file_and_goes_on) {
    write_file("ORVXMORE", "0 X DISP-SHOWN.TXT\r\n");
    write_file("SHOWN.TXT", "The shown file\r\n");
    // The current reactions are copied and one member replaced, so the others stay installed.
    display_reactions_state reactions = g_display_reactions;
    reactions.disp_allowed = [](std::string_view path) { return path == "SHOWN.TXT"; };
    set_display_reactions(reactions);
    paging_at_line(25);
    fake_serial_feed("x\r");
    EXPECT_FALSE(more_check());
    EXPECT_NE(sent().find("The shown file\r\n"), std::string::npos);
}

TEST_F(files_test, a_disp_request_without_a_file_area_check_is_refused) {
    display_reactions_state reactions = g_display_reactions;
    reactions.disp_allowed = nullptr;
    set_display_reactions(reactions);
    write_file("SHOWN.TXT", "The shown file\r\n");
    disp_request("SHOWN.TXT");
    // A file that exists and one that does not get the same refusal, since there is no check to
    // allow either.
    disp_request("MISSING.TXT");
    const std::string text = sent();
    EXPECT_EQ(text.find("The shown file"), std::string::npos);
    EXPECT_NE(text.find("Rejected DISP request: SHOWN.TXT"), std::string::npos);
    EXPECT_NE(text.find("Rejected DISP request: MISSING.TXT"), std::string::npos);
}

TEST_F(files_test, press_enter_drops_typed_ahead_words_and_keeps_the_answer) {
    g_input.command_buffer = "TYPED AHEAD";
    fake_serial_feed("hello\r");
    press_enter();
    EXPECT_NE(sent().find("Press (Enter) to continue: "), std::string::npos);
    EXPECT_EQ(g_input.command_buffer, "HELLO");
    EXPECT_EQ(paging_text(), "counting 1");
}

// The first case pauses; each of the others changes one condition from it: expert mode, a count
// still at 1, stopped, non-stop, or pauses disabled. Any one of them is enough to prevent the
// pause.
TEST_F(files_test, pause_unless_expert) {
    const auto five_lines = [] { paging_at_line(5); };
    struct {
        char expert;
        void (*paging)();
        const char* paging_name;
        bool pause_disabled;
        bool pauses;
    } cases[] = {
        {'N', five_lines, "5 lines", false, true},        {'Y', five_lines, "5 lines", false, false},
        {'N', paging_restart, "1 line", false, false},    {'N', paging_stop, "stopped", false, false},
        {'N', paging_non_stop, "non-stop", false, false}, {'N', five_lines, "5 lines", true, false},
    };
    for (const auto& c : cases) {
        g_pcb.user_record[users_expert_offset] = static_cast<std::uint8_t>(c.expert);
        c.paging();
        g_door.pause_disabled = c.pause_disabled;
        fake_serial_feed("\r");
        pause_unless_expert();
        EXPECT_EQ(count_of(sent(), "Press (Enter)"), c.pauses ? 1u : 0u)
            << c.expert << " " << c.paging_name << " " << c.pause_disabled;
        // press_enter leaves its answer in the command buffer, so it is emptied before the next
        // case.
        g_input.command_buffer.clear();
        fake_serial_feed("");
    }
}

TEST_F(files_test, a_placed_cursor_sets_the_count_to_its_row) {
    g_pcb.user_record[users_page_offset] = 15;
    ansi_gotoxy(1, 20);
    // Set after the cursor is placed, so the prompt can only come from the row: a count of 5 is
    // well within the page of 15. The check also clears the placed mark, so one placement is used
    // once.
    paging_at_line(5);
    fake_serial_feed("\r");
    EXPECT_FALSE(more_check());   // row 20 + 1 is above the page of 15
    EXPECT_EQ(count_of(sent(), "More:"), 1u);
    EXPECT_FALSE(g_console.cursor_placed);
}

TEST_F(files_test, force_more_brings_the_prompt_at_the_next_check) {
    paging_restart();
    force_more();
    // On a page of 24, a count of 25 is the first that brings the prompt.
    EXPECT_EQ(paging_text(), "counting 25");
    fake_serial_feed("\r");
    EXPECT_FALSE(more_check());
    EXPECT_EQ(count_of(sent(), "More:"), 1u);
}

}   // namespace

namespace {

// Lines before each More prompt in what was sent.
std::vector<std::size_t> lines_before_prompts(const std::string& text) {
    // The counts run from the start of the text, not from the prompt before: two full pages of ten
    // give 10 and 20.
    std::vector<std::size_t> found;
    for (std::size_t at = text.find("More:"); at != std::string::npos; at = text.find("More:", at + 1))
        found.push_back(count_of(text.substr(0, at), "line"));
    return found;
}

// The clear screen homes an ANSI caller's cursor (ESC [2J ESC [H); the home
// places nothing the count follows, so the prompts come where they came
// before it homed, for plain and ANSI callers alike. A file's own cursor
// placement after the clear is still followed.
TEST_F(files_test, a_clear_screen_that_homes_pages_as_a_plain_one) {
    // In the last case one line goes out before the first prompt, then ten before each further
    // one: 1, 11, 21. The others would ask a third time only at 30, beyond the 25 lines sent.
    struct {
        bool ansi;
        const char* clear;
        std::vector<std::size_t> want;
    } cases[] = {
        {false, "", {10, 20}},
        {true, "", {10, 20}},
        {true, "@CLS@", {10, 20}},
        {true, "\x1b[2J\x1b[12;1H", {1, 11, 21}},   // placed on row 12: past the page at once
    };
    g_display_settings.screen.local_display = true;   // the console's cursor is the one followed
    for (const auto& c : cases) {
        g_pcb.user_record[users_page_offset] = 10;
        g_colour.ansi_enabled = c.ansi;
        sent();
        paging_restart();
        // An empty string stands for a direct call of clear_screen; the other cases clear through
        // displayed text, by macro or raw ANSI.
        if (*c.clear) display_text(c.clear);
        else clear_screen();
        // Three Enters, as many as the case with the most prompts needs.
        fake_serial_feed("\r\r\r");
        EXPECT_EQ(send_lines(25), 25);
        EXPECT_EQ(lines_before_prompts(sent()), c.want) << c.ansi << " " << c.clear;
    }
}

}   // namespace
