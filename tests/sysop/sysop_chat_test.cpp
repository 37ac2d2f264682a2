// SPDX-License-Identifier: MIT
#include "sysop/sysop_chat.h"
#include "bbs/records/pcboard_sys_fields.h"

#include <string>

#include "core/call.h"
#include "display/colour_codes.h"
#include "input/key_input.h"
#include "tests/sysop/call_fixture.h"

namespace {

using sysop_chat_test = call_test;

// These tests script the typing of the caller and the sysop first and then call sysop_chat(),
// which reads that script until the sysop's ESC or the loss of the caller ends it. A script
// therefore has to hold one of the two, except where chat is already marked active and the call
// returns at once. Results are checked on both sides: sent() gives the bytes that went to the
// caller, and row_with() finds text on the local screen. Texts meant for the caller are searched
// after without_ansi() has taken out the colour changes that would split them.
const std::string esc(1, 27);

// The caller's bytes without the colour sequences in them.
std::string without_ansi(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An ESC without a '[' after it is kept, so an echoed ESC key would still show up in the
        // result.
        if (text[i] == 27 && i + 1 < text.size() && text[i + 1] == '[') {
            // The skip stops on the sequence's final letter and the for loop's own ++i steps over
            // it: of ESC[1;32mA only the A is left.
            i += 2;
            while (i < text.size() && !std::isalpha(static_cast<unsigned char>(text[i]))) ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

TEST_F(sysop_chat_test, both_sides_type_and_only_the_sysops_esc_ends_it) {
    g_pcb.pcbsys_record[0] = ' ';   // display off: chat turns it on
    g_pcb.pcbsys_record[1] = '0';
    hand_down_pcbsys_flags();   // as the record's writers hand its flags down
    g_colour.ansi_enabled = true;
    caller_types("hi");
    caller_types(esc);   // the caller's ESC: nothing happens
    caller_types("!");
    sysop_types("yo");
    sysop_types(esc);
    caller_types("late");   // never read: chat is over
    sysop_chat();

    EXPECT_EQ(g_pcb.pcbsys_record[0], '-');
    EXPECT_EQ(g_pcb.pcbsys_record[1], '1');
    EXPECT_FALSE(g_key_input.chat_active);
    // Of the six steps typed, only "late" may be left, which shows that reading stopped at the
    // sysop's ESC.
    EXPECT_EQ(typing_script.size(), 1u);

    std::string caller = without_ansi(sent());
    EXPECT_EQ(caller.find(esc), std::string::npos);             // no typed ESC is echoed
    EXPECT_EQ(caller.find("Press (ESC)"), std::string::npos);   // the sysop's hint is local
    std::size_t begun = caller.find("Sysop CHAT active at 00:00");
    // The two sides type in different colours, so "hi!yo" is one run of text only once the colour
    // sequences are gone.
    std::size_t typed = caller.find("hi!yo");
    std::size_t ended = caller.find("Sysop CHAT ended at 00:00");
    ASSERT_NE(begun, std::string::npos);
    ASSERT_NE(typed, std::string::npos);
    ASSERT_NE(ended, std::string::npos);
    EXPECT_LT(begun, typed);
    EXPECT_LT(typed, ended);

    int hint = row_with("Press (ESC) to exit chat mode.  Sysop CHAT active at 00:00");
    int text = row_with("hi!yo");
    // row_with() gives 0 for text that is not on the screen, so this check must hold before the
    // order of the rows means anything.
    EXPECT_GT(hint, 0);
    EXPECT_GT(text, hint);
    EXPECT_GT(row_with("Sysop CHAT ended at 00:00"), text);
}

TEST_F(sysop_chat_test, caller_types_white_and_sysop_green_on_the_local_screen) {
    g_colour.ansi_enabled = true;
    caller_types("c");
    sysop_types("s");
    sysop_types(esc);
    sysop_chat();
    int y = row_with("cs");
    ASSERT_GT(y, 0);
    // find() counts from 0 and screen columns from 1, hence the + 1; the caller's c is in column x
    // and the sysop's s in x + 1.
    int x = static_cast<int>(video_row_text(y).find("cs")) + 1;
    EXPECT_EQ(video_cell(x, y).attr, 0x0F);
    EXPECT_EQ(video_cell(x + 1, y).attr, 0x0A);
}

TEST_F(sysop_chat_test, word_wrap_on_both_screens) {
    std::string words;
    // Fourteen groups of five make 70 characters, so "xyz" would start in column 71 and moves
    // down. The second case keeps 13 groups, 65 characters, so "vwxyz" starts in column 66 and
    // stays. With no space to break at, 80 letters split into 78 and 2.
    for (int i = 0; i < 14; ++i) words += "abcd ";   // 70 characters: the cursor on column 71
    struct {
        const char* name;
        std::string typed;
        std::string first_row;    // the row the typing began on
        std::string second_row;   // empty: no break
    } cases[] = {
        {"a word starting past column 68 moves down whole", words + "xyz", words, "xyz"},
        {"a word starting before it stays", words.substr(0, 65) + "vwxyz", words.substr(0, 65) + "vwxyz", ""},
        {"no space at all: 78 characters a line", std::string(80, 'w'), std::string(78, 'w'), "ww"},
        {"a space past column 78 ends the line in its place", std::string(78, 'x') + " y", std::string(78, 'x'), "y"},
    };
    for (auto& c : cases) {
        // The test framework runs SetUp once for the whole test, so each case calls it again to
        // start from a fresh screen and script.
        SetUp();
        caller_types(c.typed);
        sysop_types(esc);
        sysop_chat();
        std::string caller = without_ansi(sent());
        int y = row_with(c.first_row.substr(0, 20));
        ASSERT_GT(y, 0) << c.name;
        std::string first = c.first_row;
        // row() comes without its trailing blanks, while the first case's text ends in the space
        // before the moved word.
        first.erase(first.find_last_not_of(' ') + 1);
        EXPECT_EQ(row(y), first) << c.name;
        if (c.second_row.empty()) {
            EXPECT_NE(caller.find(c.typed), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(row(y + 1), c.second_row) << c.name;
            // the caller's screen breaks in the same place
            EXPECT_NE(caller.find(c.first_row + "\r\n" + c.second_row), std::string::npos) << c.name;
        }
    }
}

TEST_F(sysop_chat_test, backspace_rubs_out_but_not_past_column_one) {
    caller_types("\b");   // at column 1: nothing
    // The literal is split because a hex escape takes in every hex digit after it: written
    // together, the c would become part of \x7f.
    caller_types(
        "ab\x7f"
        "c");
    sysop_types(esc);
    sysop_chat();
    std::string caller = without_ansi(sent());
    // Rubbing out is sent as back, blank, back; the same three bytes in front of the a would mean
    // that the backspace at column 1 had been acted on.
    EXPECT_NE(caller.find("ab\b \bc"), std::string::npos);
    EXPECT_EQ(caller.find("\b \ba"), std::string::npos);
    EXPECT_NE(row_with("ac"), 0);
}

// The script has no ESC from the sysop, so only the hang-up can end this chat. The closing message
// must still reach the local screen, below what was typed, and the active flag must be cleared.
TEST_F(sysop_chat_test, a_lost_caller_ends_chat_with_its_closing_message) {
    caller_types("hel");
    caller_hangs_up();
    sysop_chat();
    EXPECT_FALSE(g_key_input.chat_active);
    EXPECT_TRUE(g_call.dropped);
    EXPECT_GT(row_with("Sysop CHAT ended at"), row_with("hel"));
}

TEST_F(sysop_chat_test, f10_during_chat_does_nothing) {
    // The flag stands for a chat already running. The inner call must leave it set, because it
    // belongs to the outer chat.
    g_key_input.chat_active = true;
    sysop_chat();
    EXPECT_EQ(sent(), "");
    EXPECT_TRUE(g_key_input.chat_active);
}

}   // namespace
