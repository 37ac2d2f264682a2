// SPDX-License-Identifier: MIT
#include "input/line_input.h"

#include "core/call.h"
#include "display/colour_codes.h"
#include "input/key_input.h"
#include "input/line_editor.h"
#include "screen/local_keyboard.h"
#include "tests/input/input_fixture.h"
#include "tests/support/paging.h"

namespace {

using line_editor_test = input_test;

// One edit seen from both sides: the text edit_line left in its buffer and the bytes the caller
// was sent since the last sent().
struct edit_result {
    std::string buffer;
    std::string shown;
};

// The keys are queued before edit_line starts, so typed must hold whatever ends the edit: a CR, or
// enough keys to fill an auto-enter field.
edit_result edit(std::string_view typed, int max_length, bool echo = true, bool auto_enter = false) {
    fake_serial_feed(typed);
    std::string buffer;
    edit_line(buffer, max_length, echo, auto_enter);
    return {buffer, sent()};
}

TEST_F(line_editor_test, keys_edit_the_line_and_echo_to_the_caller) {
    const std::string rub = "\b \b";
    // Three marks are shown, then backspaces, blanks and backspaces wipe them, so the cursor ends
    // where it began. A key over the limit gets a bell and a single mark instead.
    const std::string rejected = "\x18\x18\x18\b\b\b   \b\b\b";
    const std::string full = "\a\x18\b \b";
    // A tab pads with blanks to the next multiple of 4: one blank after 3 characters, four after
    // 4, but only two when the limit is 6. Filtered letters vanish without the mark a control code
    // gets.
    struct {
        const char* name;
        // Some literals are split because a hex escape takes every hex digit after it: "\x01a"
        // would be the one byte 0x1A.
        std::string typed;
        int max_length;
        std::string buffer;
        std::string shown;
    } cases[] = {
        {"plain", "abc\r", 10, "abc", "abc"},
        {"line feed ignored", "a\nb\r", 10, "ab", "ab"},
        {"backspace", "ab\bc\r", 10, "ac", "ab" + rub + "c"},
        {"delete", "ab\x7f\r", 10, "a", "ab" + rub},
        {"backspace on empty", "\b\r", 10, "", ""},
        {"escape erases all", "ab\x1b\r", 10, "", "ab" + rub + rub},
        {"tab after 3", "abc\t\r", 10, "abc ", "abc "},
        {"tab after 4", "abcd\t\r", 10, "abcd    ", "abcd    "},
        {"tab stops at the end", "abcd\t\r", 6, "abcd  ", "abcd  "},
        {"control code rejected",
         "\x01"
         "a\r",
         10, "a", rejected + "a"},
        {"too long", "abcd\r", 3, "abc", "abc" + full},
        {"filtered letters",
         "\x80\xE1"
         "a\r",
         10, "a", "a"},
        {"box drawing passes", "\xB3\xDB\xF9\r", 10, "\xB3\xDB\xF9", "\xB3\xDB\xF9"},
    };
    for (const auto& c : cases) {
        // The framework runs SetUp once per test, so each row calls it again to start without the
        // previous row's state.
        SetUp();
        edit_result got = edit(c.typed, c.max_length);
        EXPECT_EQ(got.buffer, c.buffer) << c.name;
        EXPECT_EQ(got.shown, c.shown) << c.name;
    }
}

TEST_F(line_editor_test, without_echo_the_caller_sees_dots) {
    // Only the echo is masked, one dot for each key; the buffer keeps the real text.
    edit_result got = edit("abc\r", 20, false);
    EXPECT_EQ(got.buffer, "abc");
    EXPECT_EQ(got.shown, "...");
}

TEST_F(line_editor_test, auto_enter_ends_a_full_field_and_leaves_the_rest_unread) {
    edit_result got = edit("abcd", 3, true, true);
    EXPECT_EQ(got.buffer, "abc");
    // The third key ended the edit without a CR, so the fourth must still be there for the next
    // reader.
    EXPECT_EQ(wait_key(), static_cast<std::uint8_t>('d'));
}

TEST_F(line_editor_test, settings_let_escape_and_filtered_codes_through) {
    g_input_settings.accept_escape = true;
    // ESC is stored as the second character and so fills the field, which is why no CR is needed
    // here.
    EXPECT_EQ(edit("a\x1b", 2, true, true).buffer, "a\x1b");
    EXPECT_EQ(edit("a\x1b\r", 5).buffer, "");   // only an auto-enter field takes ESC
    g_input_settings.input_filter_off = true;
    EXPECT_EQ(edit("\x80\xE1\r", 5).buffer, "\x80\xE1");
}

TEST_F(line_editor_test, a_lost_call_leaves_key_lost_in_the_buffer) {
    emit_text("Name? ");
    fake_serial_feed("ab");
    fake_serial_set_carrier(false);
    std::string buffer;
    edit_line(buffer, 10, true, false);
    // The keys queued before the carrier went do not survive: the single byte 0xE3 replaces them
    // and tells a lost call from an answer.
    EXPECT_EQ(buffer, std::string(1, '\xE3'));
    EXPECT_TRUE(g_call.dropped);
}

TEST_F(line_editor_test, the_answer_joins_the_prompt_in_current_line) {
    emit_text("Name? ");
    // The result is ignored, because this test looks at the output state the edit leaves behind.
    edit("joe\r", 10);
    EXPECT_EQ(g_output.current_line, "Name? joe");
    EXPECT_EQ(paging_text(), "counting 1");
}

TEST_F(line_editor_test, a_written_over_prompt_is_redrawn_with_the_text_so_far) {
    struct {
        bool echo;
        const char* shown;
    } cases[] = {{true, "^K\r\n\rPassword: joe"}, {false, "^K\r\n\rPassword: ..."}};   // never the hidden text
    for (const auto& c : cases) {
        SetUp();
        emit_text("Password: ");
        // Discards the prompt's first showing, so that the final comparison sees only the ^K and
        // the redraw.
        sent();
        paging_ctrl_k();                   // a Ctrl-K not yet shown when the prompt is asked
        g_output.local_type_ahead = 'x';   // the redraw drops local type-ahead
        fake_serial_feed("e\r");
        // The edit goes on from text already in the buffer: the redraw shows "jo" or two dots, and
        // the typed e adds the last character.
        std::string buffer = "jo";
        edit_line(buffer, 10, c.echo, false);
        EXPECT_EQ(buffer, "joe");
        EXPECT_EQ(sent(), c.shown);
    }
}

TEST_F(line_editor_test, a_sysop_function_that_wrote_over_the_prompt_brings_it_back) {
    emit_text("Go? ");
    fake_serial_feed("ab");
    bool pressed = false;
    wait_probe = [&] {
        // The probe can run again on later waits; without this guard the sysop's key and the
        // caller's "c" and CR would be repeated.
        if (pressed) return;
        pressed = true;
        fake_terminal_keys({0, scan::alt_m});   // the node list, then a redraw request
        probe_feed("c\r");
    };
    sent();
    std::string buffer;
    edit_line(buffer, 10, true, false);
    EXPECT_EQ(buffer, "abc");
    // Only the tail is compared, since the node list's own output comes before it. The "ab" typed
    // before the interruption must be back on the line.
    EXPECT_TRUE(sent().ends_with("\rGo? abc"));
}

TEST_F(line_editor_test, ctrl_k_from_the_caller_cancels_and_redraws) {
    emit_text("Go? ");
    sent();
    fake_serial_feed("ab\x0b");
    bool fed = false;
    wait_probe = [&] {
        // The new key comes from the probe rather than the first feed, so that it is typed after
        // the Ctrl-K has been handled.
        if (!fed) probe_feed("c\r");
        fed = true;
    };
    read_command();
    // The command is stored in capitals although the echo checked below is the lower-case c as
    // typed.
    EXPECT_EQ(g_input.command_buffer, "C");   // what was typed before the cancel is gone
    std::string shown = sent();
    EXPECT_NE(shown.find("^K"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\rGo? c"), std::string::npos) << shown;
}

}   // namespace
