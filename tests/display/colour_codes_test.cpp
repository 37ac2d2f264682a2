#include <gtest/gtest.h>

#include <string>

#include "console/local_screen.h"
#include "display/colour_codes.h"
#include "tests/support/reset.h"

namespace {

std::string sgr(std::string_view params) { return "\x1b[" + std::string(params) + "m"; }

struct colour_test : ::testing::Test {
    void SetUp() override {
        reset_all();
        colour.ansi_enabled = true;
    }
};

TEST_F(colour_test, atx_codes_become_sgr_sequences_starting_with_reset) {
    struct { const char* code; std::string want; } cases[] = {
        {"@X0E", sgr("0;1;33")},       // yellow on black
        {"@X1F", sgr("0;1;44")},       // bright white on blue
        {"@X8E", sgr("0;1;33;5")},     // blinking yellow
        {"@X07", sgr("0")},            // light grey on black adds nothing to the reset
        {"@X47", sgr("0;41")},         // light grey on red
        {"@X70", sgr("0;30;47")},
        {"@XF0", sgr("0;30;5;47")},
        {"@X0e", ""},                  // lower-case digit: invalid
        {"@Xe0", ""},
        {"@XG1", ""},
        {"@X/1", ""},                  // below "0" is invalid too
        {"@X1", ""},                   // cut short
    };
    for (auto& c : cases) {
        colour.current_colour = "unchanged";
        EXPECT_EQ(atx_to_ansi(c.code), c.want) << c.code;
        if (c.want.empty()) EXPECT_EQ(colour.current_colour, "unchanged") << c.code;
        else EXPECT_EQ(colour.current_colour, c.want) << c.code;
    }
}

TEST_F(colour_test, without_ansi_every_code_is_empty_and_colour_is_off) {
    colour.ansi_enabled = false;
    colour.current_colour = sgr("0;1;44");
    EXPECT_EQ(atx_to_ansi("@X1F"), "");
    EXPECT_EQ(colour.current_colour, "");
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
    set_default_colour("1", "37");        // intensity 1 is widened to 0;1
    EXPECT_EQ(table_colour(0), sgr("0;1;37"));
    set_default_colour("0", "32");
    EXPECT_EQ(table_colour(0), sgr("0;32"));
}

TEST_F(colour_test, a_sequence_is_cut_at_thirty_characters) {
    std::string params(40, '1');
    EXPECT_EQ(colour_sequence(params).size(), 30u);
    EXPECT_EQ(colour.current_colour.size(), 30u);
}

}  // namespace
