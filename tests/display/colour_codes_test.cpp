// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "display/colour_codes.h"
#include "screen/local_screen.h"
#include "tests/support/reset.h"

namespace {

std::string sgr(std::string_view params) { return "\x1b[" + std::string(params) + "m"; }

struct colour_test : ::testing::Test {
    void SetUp() override {
        reset_all();
        g_colour.ansi_enabled = true;
    }
};

TEST_F(colour_test, atx_codes_become_sgr_sequences_starting_with_reset) {
    struct {
        const char* code;
        std::string want;
    } cases[] = {
        {"@X0E", sgr("0;1;33")},     // yellow on black
        {"@X1F", sgr("0;1;44")},     // bright white on blue
        {"@X8E", sgr("0;1;33;5")},   // blinking yellow
        {"@X07", sgr("0")},          // light grey on black adds nothing to the reset
        {"@X47", sgr("0;41")},       // light grey on red
        {"@X70", sgr("0;30;47")},
        {"@XF0", sgr("0;30;5;47")},
        {"@X0e", ""},   // lower-case digit: invalid
        {"@Xe0", ""},
        {"@XG1", ""},
        {"@X/1", ""},   // below "0" is invalid too
        {"@X1", ""},    // cut short
    };
    for (auto& c : cases) {
        g_colour.current_colour = "unchanged";
        EXPECT_EQ(atx_to_ansi(c.code), c.want) << c.code;
        if (c.want.empty()) EXPECT_EQ(g_colour.current_colour, "unchanged") << c.code;
        else EXPECT_EQ(g_colour.current_colour, c.want) << c.code;
    }
}

// Every foreground on black and every background under light grey (the two
// that add nothing), the sequences written out from the PC attribute's bits:
// bit 0 blue, bit 1 green, bit 2 red, bit 3 bright (or blink behind).
TEST_F(colour_test, every_foreground_and_background_nibble) {
    struct {
        const char* code;
        const char* want;
    } cases[] = {
        {"@X01", "\x1b[0;34m"},      {"@X02", "\x1b[0;32m"},   {"@X03", "\x1b[0;36m"},
        {"@X04", "\x1b[0;31m"},      {"@X05", "\x1b[0;35m"},   {"@X06", "\x1b[0;33m"},
        {"@X07", "\x1b[0m"},         {"@X08", "\x1b[0;1;30m"}, {"@X09", "\x1b[0;1;34m"},
        {"@X0A", "\x1b[0;1;32m"},    {"@X0B", "\x1b[0;1;36m"}, {"@X0C", "\x1b[0;1;31m"},
        {"@X0D", "\x1b[0;1;35m"},    {"@X0E", "\x1b[0;1;33m"}, {"@X0F", "\x1b[0;1m"},
        {"@X10", "\x1b[0;30;44m"},   // black on blue: foreground 0 is the one that names black

        {"@X17", "\x1b[0;44m"},      {"@X27", "\x1b[0;42m"},   {"@X37", "\x1b[0;46m"},
        {"@X47", "\x1b[0;41m"},      {"@X57", "\x1b[0;45m"},   {"@X67", "\x1b[0;43m"},
        {"@X77", "\x1b[0;47m"},      {"@X87", "\x1b[0;5m"},    {"@X97", "\x1b[0;5;44m"},
        {"@XA7", "\x1b[0;5;42m"},    {"@XB7", "\x1b[0;5;46m"}, {"@XC7", "\x1b[0;5;41m"},
        {"@XD7", "\x1b[0;5;45m"},    {"@XE7", "\x1b[0;5;43m"}, {"@XF7", "\x1b[0;5;47m"},
        {"@X3A", "\x1b[0;1;32;46m"},   // both at once: foreground first
    };
    for (auto& c : cases) EXPECT_EQ(atx_to_ansi(c.code), c.want) << c.code;
}

TEST_F(colour_test, without_ansi_every_code_is_empty_and_colour_is_off) {
    g_colour.ansi_enabled = false;
    g_colour.current_colour = sgr("0;1;44");
    EXPECT_EQ(atx_to_ansi("@X1F"), "");
    EXPECT_EQ(g_colour.current_colour, "");
    EXPECT_EQ(table_colour(1), "");
}

TEST_F(colour_test, x00_saves_the_console_attribute_and_xff_restores_it) {
    set_text_attr(0x1F);
    EXPECT_EQ(atx_to_ansi("@X00"), "");
    set_text_attr(0x07);
    EXPECT_EQ(atx_to_ansi("@XFF"), sgr("0;1;44"));
}

TEST_F(colour_test, colour_table_and_default_colour_from_pcboard_dat) {
    EXPECT_EQ(table_colour(0), sgr("0"));
    EXPECT_EQ(table_colour(1), sgr("0;1;31"));
    EXPECT_EQ(table_colour(8), sgr("0"));
    EXPECT_EQ(table_colour(9), "");
    set_default_colour("1", "37");   // intensity 1 is widened to 0;1
    EXPECT_EQ(table_colour(0), sgr("0;1;37"));
    set_default_colour("0", "32");
    EXPECT_EQ(table_colour(0), sgr("0;32"));
}

TEST_F(colour_test, a_sequence_is_cut_at_thirty_characters) {
    std::string params(40, '1');
    EXPECT_EQ(colour_sequence(params).size(), 30u);
    EXPECT_EQ(g_colour.current_colour.size(), 30u);
}

}   // namespace
