// SPDX-License-Identifier: MIT
#include "input/line_input.h"

#include "input/command_words.h"
#include "tests/input/input_fixture.h"
#include "tests/support/paging.h"

namespace {

using command_words_test = input_test;

// Each call moves the first word out of the text, along with the separator after it. Blanks around
// a word are skipped, but two commas in a row enclose an empty word, so "a,,b" gives three.
TEST_F(command_words_test, split_word_takes_words_off_the_front) {
    struct {
        std::string text;
        std::vector<std::string> words;
    } cases[] = {
        {"  a,b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"one two;three", {"one", "two", "three"}},
        {"\t x \r\n", {"x"}},
        {"", {""}},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        std::vector<std::string> words;
        // The body runs before the test, so an empty text still yields one empty word, as the last
        // case expects.
        do {
            std::string word;
            split_word(word, text);
            words.push_back(word);
        } while (!text.empty());
        EXPECT_EQ(words, c.words) << c.text;
    }
}

// All 200 characters leave the text though only 128 are kept; otherwise the other 72 would come
// back as the next word.
TEST_F(command_words_test, a_long_word_keeps_128_characters_and_leaves_the_text_whole) {
    std::string text = std::string(200, 'w') + " next";
    std::string word;
    split_word(word, text);
    EXPECT_EQ(word, std::string(128, 'w'));
    EXPECT_EQ(text, "next");
}

TEST_F(command_words_test, next_command_word_sets_the_number_from_its_digits) {
    struct {
        const char* line;
        const char* word;
        std::int32_t number;
    } cases[] = {{"12X REST", "12X", 12}, {"X", "X", 0}, {"A1B2", "A1B2", 12}, {"", "", 0}};
    for (const auto& c : cases) {
        g_input.command_buffer = c.line;
        // A stale value, so that the words without digits show the number being set to 0 and not
        // just left alone. Digits are gathered across letters: "A1B2" gives 12.
        g_input.command_number = 99;
        next_command_word();
        EXPECT_EQ(g_input.command_word, c.word);
        EXPECT_EQ(g_input.command_number, c.number) << c.line;
    }
}

TEST_F(command_words_test, taking_a_word_after_a_stop_resumes_output) {
    struct {
        const char* before;
        void (*set)();
        const char* after;
    } cases[] = {
        {"stopped", paging_stop, "counting 1"},
        {"aborted", paging_abort, "aborted"},   // an abort waits for the redraw
        {"999 lines", [] { paging_at_line(999); }, "counting 999"},
        {"non-stop", paging_non_stop, "non-stop 0"},
    };
    for (const auto& c : cases) {
        // Nothing is reset between the cases, so each setter must replace the paging state left by
        // the one before.
        c.set();
        g_input.command_buffer = 'N';
        next_command_word();
        EXPECT_EQ(paging_text(), c.after) << c.before;
    }
}

TEST_F(command_words_test, unget_puts_the_word_back_in_front) {
    g_input.command_buffer = "REST  ";
    g_input.command_word = 'G';
    unget_command_word();
    // The word goes in front with one blank between, and the blanks at the end of the buffer are
    // dropped.
    EXPECT_EQ(g_input.command_buffer, "G REST");
    next_command_word();
    EXPECT_EQ(g_input.command_word, "G");

    // With no word to put back, no blank is added in front, but the end of the buffer is still
    // trimmed.
    g_input.command_word.clear();
    g_input.command_buffer = "X \r";
    unget_command_word();
    EXPECT_EQ(g_input.command_buffer, "X");
}

TEST_F(command_words_test, read_command_upper_cases_and_cuts_the_non_stop_suffix) {
    struct {
        const char* typed;
        const char* buffer;
        bool non_stop;
    } cases[] = {
        {"look ns\r", "LOOK", true}, {"look;ns\r", "LOOK", true},
        {"ns\r", "NS", false},       {"a ns b ns\r", "A NS B NS", false},   // only the first " NS" is looked at
        {"y\r", "Y", false},
    };
    for (const auto& c : cases) {
        // Called by hand for each row, since a non-stop state set by one command would otherwise
        // still show in the next.
        SetUp();
        fake_serial_feed(c.typed);
        read_command();
        EXPECT_EQ(g_input.command_buffer, c.buffer) << c.typed;
        // The suffix counts only behind a command: "ns" alone stays the command NS and does not
        // switch paging to non-stop.
        EXPECT_EQ(paging_text() == "non-stop 0", c.non_stop) << c.typed;
        EXPECT_TRUE(sent().ends_with("\r\n")) << c.typed;
    }
}

TEST_F(command_words_test, the_blanking_form_erases_the_prompt_line) {
    emit_text("More? ");
    fake_serial_feed("y\r");
    sent();
    read_command_line(1);
    EXPECT_EQ(g_input.command_buffer, "Y");
    std::string shown = sent();
    // The plain form ends with a new line; this one must stay on the prompt's line and go back to
    // its start with a bare carriage return.
    EXPECT_FALSE(shown.ends_with("\r\n")) << shown;
    EXPECT_NE(shown.find('\r'), std::string::npos);
}

TEST_F(command_words_test, request_redraw_drops_type_ahead) {
    // wait_key hands out type-ahead before it reports an abort, so keys left here would be taken
    // as answers ahead of the redraw.
    g_output.local_type_ahead = "abc";
    request_redraw();
    EXPECT_TRUE(g_output.local_type_ahead.empty());
    EXPECT_EQ(paging_text(), "aborted");
}

}   // namespace
