// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "bbs/records/pcboard_dat.h"
#include "bbs/records/pcboard_records.h"
#include "bbs/records/pcboard_sys_fields.h"
#include "bbs/records/user_record_fields.h"
#include "bbs/state/door_state.h"
#include "comm/serial_port.h"
#include "display/colour_codes.h"
#include "display/macro_values.h"
#include "display/macros.h"
#include "display/message_params.h"
#include "display/output.h"
#include "fatal/trace_file.h"
#include "tests/fakes/fake_clock.h"
#include "tests/support/paging.h"
#include "tests/support/reset.h"
#include "tools/pcboard_fixture.h"

namespace {

const std::string red = "\x1b[0;1;31m";

std::string expanded(std::string text) {
    expand_macros(text);
    return text;
}

// Every value in the fixture differs from every other, so a macro that
// reads the wrong field shows: 2,000k today, 3,072k down and 500k up in all;
// a 90-minute limit with 25 minutes used and 65 left; security 35.
struct macros_test : ::testing::Test {
    pcbsys_fixture sys;
    users_fixture user;

    void SetUp() override {
        reset_all();
        g_colour.ansi_enabled = true;
        user.bytes_today = 2048000;
        user.total_downloaded = 3145728;
        user.total_uploaded = 512000;
        user.conference_shown = 4;
        sys.time_allowed = 90;
        sys.minutes_left = 77;   // stale: the minutes left are worked out afresh
        sys.download_limit = 3000;
        load();
        g_door.user_name = "ANN SMITH";
        g_door.first_name = "ANN";
        g_door.pcb_dir = "C:\\PCB";
        g_door.security_level = 35;
        // Monday 7 March 1994, 25 minutes after the fixture's caller logged on at 10:00.
        fake_clock_set_wall({.year = 1994, .month = 3, .day = 7, .weekday = 1, .hour = 10, .minute = 25, .second = 41});
    }
    void load() {
        g_pcb.pcbsys_record = pcbsys_bytes(sys);
        hand_down_pcbsys_flags();   // as the record's writers hand its flags down
        std::vector<std::uint8_t> bytes = user_bytes(user);
        std::copy(bytes.begin(), bytes.end(), g_pcb.user_record.begin());
    }
};

TEST_F(macros_test, values_from_the_records_and_parameters) {
    g_message_params.param5_word = 1000;
    g_message_params.param6_word = 65535;
    g_message_params.param7_long = 1234567;
    g_message_params.param8_single = {0x00, 0xE4, 0x40, 0x8E};   // 12345: 1.5069580078125 x 2^13
    g_comm.comm_port = 2;
    g_door.door_res_path = "C:\\PCB\\RES";
    g_door.scratch_file_name = "C:\\PCB\\SCRATCH.1";
    g_door.mail_file_name = "C:\\PCB\\MAIL.1";
    g_door.door_dir = "C:\\DOORS\\HALV";
    g_pcbdat.loaded = true;
    g_pcbdat.sysop_name = "THE SYSOP";
    g_pcbdat.node_text = "3";
    g_pcbdat.board_name = "THE TEST BOARD";
    g_pcbdat.event_time = "23:30";
    struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"no marks at all", "no marks at all"},
        {"[$5W$]", "[1,000]"},
        {"$6W$ $7L$ $8S$", "65,535 1,234,567 12,345"},
        {"@BYTELIMIT@ @BYTESLEFT@", "3,000k 1,000k"},
        {"$C$/@BPS@/$B$/$N$", "14400/14400/38400/2"},
        {"@CITY@|@DATAPHONE@|@HOMEPHONE@", "SPRINGFIELD, IL|555-0100|555-0199"},
        {"@LASTDATEON@ @LASTTIMEON@ @EXPDATE@", "01-01-94 09:00 00-00-00"},
        {"@NUMTIMESON@ @UPFILES@ @DLFILES@", "12 3 7"},
        {"@DAYBYTES@ @UPBYTES@ @DLBYTES@", "2,000k 500k 3,072k"},
        {"$TIME$ @TIMELEFT@ @TIMELIMIT@ @TIMEUSED@", "65 65 90 25"},
        {"@SECURITY@ @SYSDATE@ @SYSTIME@ @EVENT@", "35 03-07-94 10:25 23:30"},
        {"$NAME$/@USER@/$FIRST$/@FIRST@", "ANN SMITH/ANN SMITH/ANN/ANN"},
        {"$@$ $R$ $SCRATCH$ $MAIL$ $PLAY$",
         "@C:\\PCB\\$DOOR.NAM C:\\PCB\\RES C:\\PCB\\SCRATCH.1 C:\\PCB\\MAIL.1 C:\\DOORS\\HALV"},
        {"$SYSOP$ $NODE$ @BOARDNAME@", "THE SYSOP 3 THE TEST BOARD"},
        {"$YES$ $NO$ @NUMCALLS@ $LASTMSGNO$ $MSGCOUNT$ [@INCONF@]", "YES NO -1 0 0 []"},
        {"$CONF$ $CONFNUM$", "4 0"},
        {"a $DISP- b", "a $DISP- b"},
        {"$UNKNOWN$ @NOPE@", "$UNKNOWN$ @NOPE@"},
    };
    for (auto& c : cases) EXPECT_EQ(expanded(c.text), c.want) << c.text;
}

TEST_F(macros_test, an_unlimited_download_limit_reads_unlimited) {
    sys.download_limit = 32767;
    load();
    EXPECT_EQ(expanded("@BYTELIMIT@ / @BYTESLEFT@"), "Unlimited / Unlimited");
}

TEST_F(macros_test, pcboard_dat_values_stay_as_written_until_the_file_is_read) {
    EXPECT_EQ(expanded("$SYSOP$ $NODE$ @BOARDNAME@"), "$SYSOP$ $NODE$ @BOARDNAME@");
    g_pcbdat.loaded = true;
    g_pcbdat.sysop_name = "THE SYSOP  ";
    g_pcbdat.node_text = "1";
    g_pcbdat.board_name = "THE TEST BOARD";
    EXPECT_EQ(expanded("$SYSOP$ $NODE$ @BOARDNAME@"), "THE SYSOP 1 THE TEST BOARD");
}

// The display alone (no value reaction installed) still expands its own
// macros and leaves the caller's as written.
TEST_F(macros_test, without_the_value_reaction_the_callers_values_stay_as_written) {
    set_macro_reactions({});
    EXPECT_EQ(expanded("$YES$ @USER@ $NO$ @TIMELEFT@"), "YES @USER@ NO @TIMELEFT@");
}

TEST_F(macros_test, every_occurrence_is_replaced_across_restarts) {
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += "$NAME$,";
    std::string want;
    for (int i = 0; i < 12; ++i) want += "ANN SMITH,";
    EXPECT_EQ(expanded(twelve), want);
}

// The names go in by their order in the table, lowest first, starting over
// after each: a name that a replacement makes (here $TIME$, out of the text
// around an empty @INCONF@ or an empty first name) is put in as well, but
// never one made with a caller's characters (the first name TIM); and
// the colour words are looked up in that order, so the last colour current
// is the one furthest down the table, wherever it stands in the text.
TEST_F(macros_test, names_go_in_by_the_tables_order) {
    struct {
        const char* first;
        const char* text;
        const char* want;
    } cases[] = {
        {"", "[$TIM@INCONF@E$]", "[65]"},    {"", "[$TIM$FIRST$E$]", "[65]"},
        {"TIM", "[$@FIRST@E$]", "[$TIME$]"}, {"TIM", "@FIRST@@USER@|$NAME$$FIRST$", "TIMANN SMITH|ANN SMITHTIM"},
        {"TIM", "@FIRST@$", "TIM$"},
    };
    for (auto& c : cases) {
        g_door.first_name = c.first;
        EXPECT_EQ(expanded(c.text), c.want) << c.text;
    }
    EXPECT_EQ(expanded("$YELLOW$x$RED$"), "\x1b[0;1;33mx" + red);
    EXPECT_EQ(g_colour.current_colour, "\x1b[0;1;33m");
    EXPECT_EQ(expanded("$RED$x$YELLOW$"), red + "x\x1b[0;1;33m");
    EXPECT_EQ(g_colour.current_colour, "\x1b[0;1;33m");
}

TEST_F(macros_test, parameter_values_are_put_in_last_and_shown_as_they_are) {
    g_message_params.param3_text = "$RED$@X1F";
    g_door.user_name = "$RED$ANN";
    EXPECT_EQ(expanded("[$3$] [$NAME$] [$RED$]"), "[$RED$@X1F] [$RED$ANN] [" + red + "]");
    // A value holding its own name is put in once, not ten times over.
    g_message_params.param2_text = "x$2$";
    g_message_params.param4_text = "$3$";
    EXPECT_EQ(expanded("$2$|$4$"), "x$2$|$3$");
}

TEST_F(macros_test, message_texts_land_in_their_own_parameter_cut_to_128) {
    set_message_text(2, "two");
    set_message_text(3, std::string(127, 'c') + "DE");
    set_message_text(4, "four");
    set_message_text(5, "none");   // $5$ is a word: no text lands anywhere
    set_message_word(5, 515);
    set_message_word(6, 616);
    set_message_word(2, 222);   // $2$ is a text: no word lands anywhere
    EXPECT_EQ(expanded("$2$|$4$|$5W$|$6W$"), "two|four|515|616");
    EXPECT_EQ(g_message_params.param3_text, std::string(127, 'c') + "D");
}

// A replacement puts in ten copies of a name; the eleventh waits for the
// next pass, and $5W$, the first name taken, starts no new pass of its own:
// only a later name's replacement brings the passes back to it. A value is
// put in cut at 128 characters.
TEST_F(macros_test, ten_copies_at_a_time_and_values_cut_at_128) {
    g_message_params.param5_word = 7;
    std::string eleven;
    for (int i = 0; i < 11; ++i) eleven += "$5W$,";
    EXPECT_EQ(expanded(eleven), "7,7,7,7,7,7,7,7,7,7,$5W$,");
    EXPECT_EQ(expanded(eleven + "$FIRST$"), "7,7,7,7,7,7,7,7,7,7,7,ANN");
    for (std::size_t length : {128, 129, 200, 255}) {
        g_door.user_name = std::string(length, 'n');
        EXPECT_EQ(expanded("[$NAME$]"), "[" + std::string(128, 'n') + "]") << length;
    }
}

TEST_F(macros_test, values_that_name_themselves_end_within_the_limits) {
    g_door.user_name = "$NAME$$NAME$$NAME$";
    std::string text = expanded("$NAME$ and $NAME$");
    EXPECT_LE(text.size(), 255u);
    std::string long_text(249, '.');
    g_door.user_name = "ANN SMITH";
    EXPECT_EQ(expanded(long_text + "$NAME$"), long_text + "ANN SM");
}

TEST_F(macros_test, colour_codes_and_colour_words) {
    struct {
        const char* text;
        std::string want;
    } cases[] = {
        {"@X1FHi@X1F", "\x1b[0;1;44mHi\x1b[0;1;44m"},
        {"$RED$x$DEFAULT$", red + "x\x1b[0m"},
        {"A@X1", "A"},   // cut short at the end: gone, no colour
        {"A@X", "A"},
        {"\x01@X", "\x01"},   // a control byte before a cut code: nothing put in
        {"@X0eB", "B"},       // invalid codes vanish
        {"@@X0EX", "@\x1b[0;1;33mX"},
    };
    for (auto& c : cases) EXPECT_EQ(expanded(c.text), c.want) << c.text;
    g_colour.current_colour = "kept";
    EXPECT_EQ(expanded("Z@X1"), "Z");
    EXPECT_EQ(g_colour.current_colour, "kept");
}

TEST_F(macros_test, without_ansi_colour_goes_but_screen_controls_stay) {
    g_colour.ansi_enabled = false;
    EXPECT_EQ(expanded("$RED$Word@X1F!"), "Word!");
    EXPECT_EQ(expanded("@CLS@$CLREOL$"), "\x1b[2J\f\x1b[K");
}

TEST_F(macros_test, actions_happen_during_expansion_and_leave_no_trace) {
    // A clear screen homes the cursor for every kind of terminal: ESC [H
    // for an ANSI caller (an xterm does not home on ESC [2J), the form feed
    // for a plain one.
    paging_at_line(17);
    g_colour.ansi_enabled = true;
    EXPECT_EQ(expanded("@CLS@one@CLS@"), "\x1b[2J\x1b[Hone\x1b[2J\x1b[H");
    EXPECT_EQ(paging_text(), "counting 1");
    g_colour.ansi_enabled = false;
    EXPECT_EQ(expanded("@CLS@one@CLS@"), "\x1b[2J\fone\x1b[2J\f");
    EXPECT_EQ(expanded("a$NONSTOP$b$NONSTOP$"), "ab");
    EXPECT_EQ(paging_text(), "non-stop 0");

    // The bell goes out before the text that holds it.
    g_pcb.pcbsys_record[6] = '-';   // caller alarm on: the BEL is kept locally too
    hand_down_pcbsys_flags();       // as the record's writers hand its flags down
    display_text("x@BEEP@y");
    EXPECT_EQ(g_output.current_line, "\axy");
}

// What a caller typed is literal text wherever its macro stands: no name,
// @X code or action is found in it or across its ends, in the one pass and
// in the passes (an @X code or an action beside it), and a control code in
// it becomes '?'. The text around it is expanded as ever.
TEST_F(macros_test, a_callers_value_is_literal_text) {
    const std::string yellow_on_blue = "\x1b[0;1;33;44m";
    struct {
        const char* name;
        const char* text;
        std::string want;
    } cases[] = {
        {"@X1F@USER@@BEEP@", "[@USER@]", "[@X1F@USER@@BEEP@]"},
        {"@X1F@USER@@BEEP@", "@X1E[@USER@]@X1E", yellow_on_blue + "[@X1F@USER@@BEEP@]" + yellow_on_blue},
        {"@CLS@ MALLORY", "$NAME$ $CLREOL$", "@CLS@ MALLORY \x1b[K"},
        {"@CLS@@BEEP@@WAIT@X", "Hi @FIRST@$CLREOL$.", "Hi @CLS@@BEEP@@WAIT@X\x1b[K."},
        {"X1F", "@@USER@ @X@USER@", "@X1F X1F"},     // a sysop's @X cut short by the caller's text
        {"$2$ $NO$", "$NAME$ $2$", "$2$ $NO$ P2"},   // a parameter's name a caller typed
        {"X\x1b]0;OWNED\a\x1b[2J", "@USER@!", "X?]0;OWNED??[2J!"},
        {"A\x7f\x01"
         "B",
         "<$NAME$>", "<A??B>"},
    };
    g_message_params.param2_text = "P2";
    for (auto& c : cases) {
        g_door.user_name = c.name;
        g_door.first_name = c.name;
        paging_at_line(5);
        std::string out = expanded(c.text);
        EXPECT_EQ(out, c.want) << c.text;
        EXPECT_EQ(paging_text(), "counting 5") << c.text;   // no @CLS@ or @WAIT@ acted
    }
    // The city from the USERS record, as PCBoard or a drop file left it.
    std::string city = "@CLS@\x1b[2J";
    city.resize(user_field::city.width, ' ');
    std::copy(city.begin(), city.end(), g_pcb.user_record.begin() + user_field::city.offset);
    EXPECT_EQ(expanded("@CITY@"), "@CLS@?[2J");
}

TEST_F(macros_test, ifmember_answers_for_the_main_board_only) {
    struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"$IFMEMBER-0$!", "YES!"},
        {"$IFMEMBER-$!", "YES!"},      // no digits is conference 0
        {"[$IFMEMBER-3$]", "[NO ]"},   // beyond the highest conference
        {"$IFMEMBER-0$$IFMEMBER-2$", "YESNO "},
        {"end $IFMEMBER-", "end YES"},
    };
    for (auto& c : cases) EXPECT_EQ(expanded(c.text), c.want) << c.text;
}

}   // namespace

// With the trace on, a text that begins with a brace, for a caller who has
// a language, is kept as it stands; without either it is expanded.
TEST_F(macros_test, a_text_in_braces_stays_whole_while_a_caller_with_a_language_is_traced) {
    g_door.trace_file_name = "DEBUG.OUT";
    EXPECT_EQ(expanded("{$FIRST$}"), "{ANN}");   // no trace
    trace_file_open();
    ASSERT_TRUE(trace_is_on());
    EXPECT_EQ(expanded("{$FIRST$}"), "{ANN}");   // no language
    set_pcbsys_text(pcbsys_field::language, ".FRE");
    EXPECT_EQ(expanded("{$FIRST$}"), "{$FIRST$}");
    EXPECT_EQ(expanded("$FIRST$ {"), "ANN {");   // only a text that begins with one
    trace_file_close();
    EXPECT_EQ(expanded("{$FIRST$}"), "{ANN}");
}
